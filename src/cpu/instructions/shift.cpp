// ASL, ASR, LSR, ROLC and RORC: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallShift(cpu68_Handler*) {}
