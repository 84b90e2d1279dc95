// COP: the coprocessor dispatcher reads its command byte at PC and checks
// the privilege itself.
#include "cpu/handlers.h"

namespace {

void op_cop() { cpu68_CoprocessorDispatcher(0); }

}  // namespace

const cpu68_Binding cpu68_BindCop{"COP", {op_cop}};
