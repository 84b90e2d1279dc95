// CORERUN, CORESTOP, CORECONT, CORENUM, CORESR and SUSPEND: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallMultiCore(cpu68_Handler*) {}
