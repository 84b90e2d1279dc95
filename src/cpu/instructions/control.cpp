// NOP and the prefix of the extended commands.
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

// NOP is one byte: the loop's advance by two is undone by one.
void op_nop() { set_reg(REG_PC, reg(REG_PC) - 1); }

// The second command byte selects one of the 256 extended commands.
void op_extended() { cpu68_HandlerTable[0][256 + operand_byte()](); }

}  // namespace

void cpu68_InstallControl(cpu68_Handler* table) {
  table[0x00] = op_nop;
  table[0x01] = op_extended;
}
