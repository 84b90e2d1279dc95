// CLRBLK, SETBLK and MOVEBLK: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallBlock(cpu68_Handler*) {}
