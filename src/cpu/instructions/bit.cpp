// BITCHG, BITCLR, BITSET and BITTST on 64-bit values. With SR as value and
// destination they change single status bits (SETC, CLRS and their kin).
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

enum class Op { Change, Clear, Set };

// Bit number, value, destination; Z tells whether the bit was 0 before.
template <Op O>
void op_bit() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_SOURCE> number, value;
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::InWord>(sup, number, value, dst)) return;
  const uint64_t bit = uint64_t{1} << (number.Value & 63);
  const uint64_t v = value.Value;
  uint64_t r = O == Op::Change ? v ^ bit : O == Op::Clear ? v & ~bit : v | bit;
  raise(cpu68_SetResultBit(static_cast<int64_t>(r), dst.Location, (v & bit) == 0, sup));
}

void op_bittst() {
  Operand<SIZE_X, ACCESS_SOURCE> number, value;
  if (!open_operands<FirstEA::InWord>(supervisor(), number, value)) return;
  const uint64_t bit = uint64_t{1} << (number.Value & 63);
  set_reg(REG_SR, (reg(REG_SR) & ~(SR_N | SR_Z)) | ((value.Value & bit) == 0 ? int64_t{SR_Z} : 0));
}

}  // namespace

const cpu68_Binding cpu68_BindBitchg{"BITCHG", {op_bit<Op::Change>}};
const cpu68_Binding cpu68_BindBitclr{"BITCLR", {nullptr, op_bit<Op::Clear>}};
const cpu68_Binding cpu68_BindBitset{"BITSET", {nullptr, nullptr, op_bit<Op::Set>}};
const cpu68_Binding cpu68_BindBittst{"BITTST", {nullptr, nullptr, nullptr, op_bittst}};
