// MULS, MULU, DIVS and DIVU: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallMulDiv(cpu68_Handler*) {}
