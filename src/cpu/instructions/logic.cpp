// AND, OR and EOR: N and Z from the result, V and C unchanged.
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

enum class Op { And, Or, Eor };

template <int Size, Op O>
void op_logic() {
  bool sup = supervisor();
  cpu68_EA src = decode<Size, ACCESS_SOURCE>(operand_byte(), sup);
  cpu68_EA dst = decode_next<Size, ACCESS_DESTINATION>(sup);
  if (int64_t e = first_error(src, dst)) [[unlikely]]
    return raise(e);
  uint64_t r = O == Op::And ? dst.Value & src.Value : O == Op::Or ? dst.Value | src.Value : dst.Value ^ src.Value;
  raise(write_nz<Size>(r, dst.Location, sup));
}

template <int Size>
void op_and() { op_logic<Size, Op::And>(); }
template <int Size>
void op_or() { op_logic<Size, Op::Or>(); }
template <int Size>
void op_eor() { op_logic<Size, Op::Eor>(); }

}  // namespace

void cpu68_InstallLogic(cpu68_Handler* table) {
  CPU68_FOUR_SIZES(table, 4, op_and);
  CPU68_FOUR_SIZES(table, 25, op_or);
  CPU68_FOUR_SIZES(table, 13, op_eor);
}
