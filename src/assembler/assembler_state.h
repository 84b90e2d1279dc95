// The assembly address and the assembler-mode state that the monitor and the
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

// Address of the first byte of the next assembled instruction.
extern int64_t cpu_Monitor_SetAdr;
// Set while the monitor takes lines as instructions (prompt "!"); the main
// loop reads it from another thread for its prompt.
extern std::atomic<bool> cpu_MonitorAsmMode;
// The prompt byte at $33 from before assembler mode started.
extern uint8_t cpu_MonitorSavedPrompt;

// Guest address of the monitor's prompt character.
inline constexpr int64_t cpu_MonitorPromptAddress = 0x33;

// Back to the start-up state: address 0, mode off, saved prompt ':' (tests).
void cpu68_AssemblerStateReset();
