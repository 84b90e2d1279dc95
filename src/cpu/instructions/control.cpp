// NOP and the prefix of the extended commands.
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

// NOP is one byte: the loop's advance by two is undone by one.
void op_nop() { set_reg(REG_PC, reg(REG_PC) - 1); }

// The second command byte selects one of the 256 extended commands.
void op_extended() { cpu68_HandlerTable[0][256 + operand_byte()](); }

}  // namespace

const cpu68_Binding cpu68_BindNop{"NOP", {op_nop}};
const cpu68_Binding cpu68_BindExtended{"", {op_extended}};
