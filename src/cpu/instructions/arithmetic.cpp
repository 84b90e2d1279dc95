// ADD, ADDC, SUB, SUBC, CMP and NEG.
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

enum class Op { Add, AddCarry, Sub, SubCarry };

// d + s or d - s (with the incoming C for the carry forms), with V and C as
// this processor defines them: the carry never counts the incoming C, and
// an immediate wider than the size takes part with all its bits.
template <int Size, Op O>
inline uint64_t compute(uint64_t d, uint64_t s, bool& v, bool& c) {
  constexpr uint64_t mask = kMask<Size>, sign = kSign<Size>;
  uint64_t carry_in = 0;
  if constexpr (O == Op::AddCarry || O == Op::SubCarry) carry_in = (reg(REG_SR) & SR_C) ? 1 : 0;
  if constexpr (O == Op::Add || O == Op::AddCarry) {
    uint64_t r = (d + s + carry_in) & mask;
    v = ((d & sign) == (s & sign)) && ((r & sign) != (d & sign));
    if constexpr (Size == SIZE_X) {
      c = d + s < d;
    } else {
      c = (d ^ mask) < s;
    }
    return r;
  } else {
    uint64_t r = (d - s - carry_in) & mask;
    v = ((d & sign) != (s & sign)) && ((r & sign) != (d & sign));
    c = d < s;
    return r;
  }
}

template <int Size, Op O>
void op_arithmetic() {
  bool sup = supervisor();
  cpu68_EA src = decode<Size, ACCESS_SOURCE>(operand_byte(), sup);
  cpu68_EA dst = decode_next<Size, ACCESS_DESTINATION>(sup);
  if (int64_t e = first_error(src, dst)) [[unlikely]]
    return raise(e);
  bool v, c;
  uint64_t r = compute<Size, O>(dst.Value, src.Value, v, c);
  raise(write_vc<Size>(r, dst.Location, v, c, sup));
}

// CMP reads both operands as sources and keeps only the flags.
template <int Size>
void op_cmp() {
  bool sup = supervisor();
  cpu68_EA src = decode<Size, ACCESS_SOURCE>(operand_byte(), sup);
  cpu68_EA dst = decode_next<Size, ACCESS_SOURCE>(sup);
  if (int64_t e = first_error(src, dst)) [[unlikely]]
    return raise(e);
  bool v, c;
  uint64_t r = compute<Size, Op::Sub>(dst.Value, src.Value, v, c);
  raise(write_vc<Size>(r, CPU68_LOC_SCRATCH, v, c, sup));
}

template <int Size>
void op_neg() {
  bool sup = supervisor();
  cpu68_EA d = decode<Size, ACCESS_DESTINATION>(operand_byte(), sup);
  if (d.Error != 0) return raise(d.Error);
  raise(write_nz<Size>((0 - d.Value) & kMask<Size>, d.Location, sup));
}

template <int Size>
void op_add() { op_arithmetic<Size, Op::Add>(); }
template <int Size>
void op_addc() { op_arithmetic<Size, Op::AddCarry>(); }
template <int Size>
void op_sub() { op_arithmetic<Size, Op::Sub>(); }
template <int Size>
void op_subc() { op_arithmetic<Size, Op::SubCarry>(); }

}  // namespace

void cpu68_InstallArithmetic(cpu68_Handler* table) {
  CPU68_FOUR_SIZES(table, 2, op_add);
  CPU68_FOUR_SIZES(table, 3, op_addc);
  CPU68_FOUR_SIZES(table, 28, op_sub);
  CPU68_FOUR_SIZES(table, 29, op_subc);
  CPU68_FOUR_SIZES(table, 9, op_cmp);
  CPU68_FOUR_SIZES(table, 24, op_neg);
}
