/*
 * Defines the shared assembler state; its reset leaves the disassembler's line to
 * cpu68_DisasmReset.
 */
#include "assembler/assembler_state.h"

int64_t cpu_Monitor_SetAdr = 0;
std::atomic<bool> cpu_MonitorAsmMode{false};
uint8_t cpu_MonitorSavedPrompt = ':';
cpu68_DisasmState cpu68_Disasm;

void cpu68_AssemblerStateReset() {
  cpu_Monitor_SetAdr = 0;
  cpu_MonitorAsmMode.store(false);
  cpu_MonitorSavedPrompt = ':';
}
