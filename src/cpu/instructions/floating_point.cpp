// the floating-point commands 0x180..0x1B6: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallFloatingPoint(cpu68_Handler*) {}
