// COP: the coprocessor dispatcher reads its command byte at PC and checks
// the privilege itself.
#include "cpu/handlers.h"

namespace {

void op_cop() { cpu68_CoprocessorDispatcher(0); }

}  // namespace

void cpu68_InstallCoprocessor(cpu68_Handler* table) { table[0x101] = op_cop; }
