// What the monitor needs from the assembler and the terminal,
// in one place, so the commands read the same whatever of those is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utilities/text.h"

struct cpu_MonitorDisasmResult {
  Text Line;
  int64_t Length = 0;  // bytes of the instruction; at least 1 so listings advance
};
// One disassembled line at address for a window of width columns.
cpu_MonitorDisasmResult cpu_MonitorDisassemble(int64_t address, int64_t width);

struct cpu_MonitorAsmResult {
  Text Message;         // an error text, or empty
  bool Stored = false;  // an instruction was written at cpu_Monitor_SetAdr
};
// One line in assembler input mode.
cpu_MonitorAsmResult cpu_MonitorAssemble(const Text& line);

// Columns of the monitor window (80 when there is none).
int64_t cpu_MonitorLineWidth();
// The monitor window's cursor, 1-based; (1, 1) when there is none.
int64_t cpu_MonitorCursorColumn();
int64_t cpu_MonitorCursorLine();
// Prints the run statistics straight into the monitor window.
void cpu_MonitorPrintDirect(const std::string& text);

// The alert sound for failed stores; counted so tests can see it.
void cpu_MonitorBell();
int64_t cpu_MonitorBellCount();

// Takes the oldest waiting menu event as the current one; false when none waits.
bool cpu_MonitorTakeMenuEvent();
// Drops the "Stop" menu events still queued: once the run or the command they
// stopped has ended they have done their work, and left waiting they would cut
// the output that follows (the registers after T, a line typed ahead).
void cpu_MonitorDropStops();
// The item title of the current menu event.
std::string cpu_MonitorMenuItem();
// Hands the current menu event to the installed menu handler, if any.
void cpu_MonitorServeMenu();

// The blocks of one initialised guest window in terminal memory.
struct cpu_MonitorWindowBlock {
  int Window = 0;
  int64_t Width = 0, Height = 0, BitDepth = 0;
  int64_t MemoryStart = 0, MemoryEnd = -1;
  int64_t TextMemoryStart = -1, TextMemoryEnd = -1;
  int64_t TextWidth = 0, TextHeight = 0;
};
std::vector<cpu_MonitorWindowBlock> cpu_MonitorWindowBlocks();
// The terminal's high-memory mark: free terminal memory lies below it.
int64_t cpu_MonitorHighMemoryMark();
