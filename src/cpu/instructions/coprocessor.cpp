// COP: a privileged instruction; the dispatcher reads the command byte at PC.
#include "cpu/handlers.h"

namespace {

void op_cop() {
  if (!cpu68::supervisor()) return cpu68::raise(CPU68_PRIVILEGE_VIOLATION);
  cpu68_CoprocessorDispatcher(0);
}

}  // namespace

void cpu68_InstallCoprocessor(cpu68_Handler* table) { table[0x101] = op_cop; }
