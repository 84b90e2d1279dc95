// The mutable state of the assembler and the disassembler, all of it owned by
// the program thread (the monitor's): the disassembler's line, and the
// assembly address and the assembler-mode state that the monitor and the
// line assembler share. They live here, below the monitor, because the
// assembler needs them and the monitor links the assembler, not the reverse.
//
// The monitor owns the meaning: it starts assembler mode by setting
// cpu_MonitorAsmMode, saving the prompt byte at guest address $33 in
// cpu_MonitorSavedPrompt and writing "!" there, and it advances
// cpu_Monitor_SetAdr after each line. cpu68_Assemble ends the mode on an
// empty line (clears the flag and writes the saved byte back to $33).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Address of the first byte of the next assembled instruction.
extern int64_t cpu_Monitor_SetAdr;
// Set while the monitor takes lines as instructions (prompt "!"); the main
// loop reads it from another thread for its prompt.
extern std::atomic<bool> cpu_MonitorAsmMode;
// The prompt byte at $33 from before assembler mode started.
extern uint8_t cpu_MonitorSavedPrompt;

// Guest address of the monitor's prompt character.
inline constexpr int64_t cpu_MonitorPromptAddress = 0x33;

// The line the disassembler is building; only one line is decoded at a time.
struct cpu68_DisasmState {
  // Address of the next byte to read.
  uint64_t Adr = 0;
  // The bytes read for this line: two digits a byte, one blank after each read group.
  std::string Hex;
  // The mnemonic field and the operands.
  std::string Text;
  // Appended after the operands: targets of PC-relative operands and branches.
  std::string Comment;
};
extern cpu68_DisasmState cpu68_Disasm;

// Back to the start-up state: address 0, mode off, saved prompt ':' (tests).
void cpu68_AssemblerStateReset();
