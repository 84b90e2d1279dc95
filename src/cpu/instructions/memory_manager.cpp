// MMUSET, MMUGET, MMUBITS, MMUALLOC and MMUINFO: not executed yet. Their numbers keep the Illegal
// Instruction routine until this install routine puts handlers in the table.
#include "cpu/handlers.h"

void cpu68_InstallMemoryManager(cpu68_Handler*) {}
