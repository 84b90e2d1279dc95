// the graphics-unit commands: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallGraphics(cpu68_Handler*) {}
