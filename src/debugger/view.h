// What the debugger window shows and what its clicks and fields do, without
// a display: the code around the PC with names and breakpoint marks, the
// registers and flags, the stack, a memory dump, watch expressions and the
// German texts of a stop. The desktop draws these rows and forwards its
// edits here; the rows are made and the edits made on the program thread
// while core 0 is stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debugger/debugger.h"

struct dbg_CodeLine {
  int64_t Address = 0;
  int64_t Length = 0;
  std::string Name;  // dbg_AddressName: the label at or below it, with an offset
  std::string Bytes;  // the instruction's bytes in hex, as the monitor's L lists them
  std::string Text;   // the instruction, as L lists it
  int Breakpoint = 0;  // the breakpoint's number, 0 for none
  bool Current = false;  // the PC is here
};
// Up to before instructions ahead of address (where the code before it can be
// decoded so that it lands on address) and after instructions from it on.
std::vector<dbg_CodeLine> dbg_CodeAround(int64_t address, int before, int after);

// The number of the breakpoint at address, or 0.
int dbg_BreakpointAt(int64_t address);
// A click on a code line: clears the breakpoint there, or sets a plain one.
// The new breakpoint's number, or 0 when one was cleared.
int dbg_ToggleBreakpoint(int64_t address);
// Run to here: a temporary breakpoint at address, then Continue.
dbg_Stop dbg_RunTo(int64_t address);

struct dbg_Row {
  std::string Name;
  std::string Value;
};
// R0 to R13, SP, PC, SR, USP and SSP in hexadecimal.
std::vector<dbg_Row> dbg_RegisterRows();
// The flags of SR: C, V, Z, N, E, S as 0 or 1, and IM 0 to 31.
std::vector<dbg_Row> dbg_FlagRows();
// Changes a register or flag of those rows to an expression's value (hex as
// in the monitor; flags 0 or 1, IM 0 to 1F). "" or the reason it was refused.
std::string dbg_SetRow(const std::string& name, const std::string& value);

// count extended words from SP on: "SP+$10", the word, and its name.
struct dbg_StackRow {
  int64_t Address = 0;
  std::string Offset;
  std::string Value;  // "????????????????" where it cannot be read
  std::string Name;
};
std::vector<dbg_StackRow> dbg_StackRows(int count);

// 16 bytes a row from address: the bytes as two hex digits ("??" where they
// cannot be read) and as characters ('.' for the unprintable).
struct dbg_MemoryRow {
  int64_t Address = 0;
  std::vector<std::string> Bytes;
  std::string Characters;
};
std::vector<dbg_MemoryRow> dbg_MemoryRows(int64_t address, int rows);
// Stores bytes, given as hex numbers apart by spaces, from address on (with
// supervisor rights). "" or the reason nothing was stored.
std::string dbg_SetMemory(int64_t address, const std::string& bytes);

// A watchpoint from the window's words: a range "first.last" or one address
// (expressions, hex as in the monitor) and the access (DBG_READ, DBG_WRITE or
// both). Its number, or 0 and the reason.
int dbg_SetWatchText(const std::string& range, int access, std::string& error);
// The watchpoints set, as "$00004000.$00004007 schreiben".
struct dbg_WatchRow {
  int Id = 0;
  std::string Text;
};
std::vector<dbg_WatchRow> dbg_WatchRows();

// A watch expression's value as "$hex" (and the decimal), or "ungültig".
std::string dbg_WatchValue(const std::string& expression);

// Why core 0 stopped, in the window's words, the PC named where symbols
// name it: "Haltepunkt 1 bei $00001010 (LOOP+$A)",
// "Überwachung 2: 4 Bytes bei $00004000 geschrieben, $00000000 -> $00000007",
// "Ausnahme Address Error bei $00001004".
std::string dbg_StopText(const dbg_Stop& stop);
// The status line under the monitor window after a run: "Letzter Lauf:
// Address Error bei $00001004", or that it ended without an exception.
std::string dbg_LastRunText(const dbg_Stop& stop);
// An address as the window writes it: 8 digits, 16 where it needs them.
std::string dbg_AddressText(int64_t address);
