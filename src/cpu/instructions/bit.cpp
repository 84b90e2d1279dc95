// BITCHG, BITCLR, BITSET and BITTST: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallBit(cpu68_Handler*) {}
