#include "assembler/assembler_state.h"

uint64_t cpu_Monitor_SetAdr = 0;
bool cpu_MonitorAsmMode = false;
uint8_t cpu_MonitorSavedPrompt = ':';

void cpu68_AssemblerStateReset() {
  cpu_Monitor_SetAdr = 0;
  cpu_MonitorAsmMode = false;
  cpu_MonitorSavedPrompt = ':';
}
