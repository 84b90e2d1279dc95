// COP: a privileged instruction; the dispatcher reads the command byte at PC.
#include "cpu/handlers.h"

namespace {

void op_cop() {
  if (!cpu68::supervisor()) return cpu68::raise(CPU68_PRIVILEGE_VIOLATION);
  cpu68_CoprocessorDispatcher(0);
}

}  // namespace

const cpu68_Binding cpu68_BindCop{"COP", {op_cop}};
