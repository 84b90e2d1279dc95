// ADD, ADDC, SUB, SUBC, CMP and NEG.
#include <type_traits>

#include "cpu/binary.h"

using namespace cpu68;

namespace {

enum class Kind { Add, AddCarry, Sub, SubCarry };

// d + s or d - s (with the incoming C for the carry forms), with V and C as
// this processor defines them: the carry never counts the incoming C, and
// an immediate wider than the size takes part with all its bits.
template <Kind K, bool Writes = true>
struct Arithmetic {
  static constexpr bool kVC = true;
  static constexpr bool kWrites = Writes;
  // CMP only reads its second operand, so it may be an immediate.
  static constexpr int kDestAccess = Writes ? ACCESS_DESTINATION : ACCESS_SOURCE;

  template <int Size>
  static CPU68_INLINE uint64_t apply(uint64_t d, uint64_t s, int64_t sr, bool& v, bool& c) {
    constexpr uint64_t mask = kMask<Size>, sign = kSign<Size>;
    uint64_t carry_in = 0;
    if constexpr (K == Kind::AddCarry || K == Kind::SubCarry) carry_in = (sr & SR_C) ? 1 : 0;
    if constexpr (K == Kind::Add || K == Kind::Sub) {
      // Operands of the size without a carry in (the fast paths' case): the
      // host's own carry and overflow of the sized operation are C and V.
      if (d <= mask && s <= mask) [[likely]] {
        using U = std::conditional_t<Size == SIZE_B, uint8_t,
                                     std::conditional_t<Size == SIZE_W, uint16_t,
                                                        std::conditional_t<Size == SIZE_L, uint32_t, uint64_t>>>;
        using S = std::make_signed_t<U>;
        U r;
        S ignored;
        if constexpr (K == Kind::Add) {
          c = __builtin_add_overflow(static_cast<U>(d), static_cast<U>(s), &r);
          v = __builtin_add_overflow(static_cast<S>(d), static_cast<S>(s), &ignored);
        } else {
          c = __builtin_sub_overflow(static_cast<U>(d), static_cast<U>(s), &r);
          v = __builtin_sub_overflow(static_cast<S>(d), static_cast<S>(s), &ignored);
        }
        return r;
      }
    }
    if constexpr (K == Kind::Add || K == Kind::AddCarry) {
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
};

template <int Size>
void op_add() { binary_handler<Size, Arithmetic<Kind::Add>>(); }
template <int Size>
void op_addc() { binary_handler<Size, Arithmetic<Kind::AddCarry>>(); }
template <int Size>
void op_sub() { binary_handler<Size, Arithmetic<Kind::Sub>>(); }
template <int Size>
void op_subc() { binary_handler<Size, Arithmetic<Kind::SubCarry>>(); }
template <int Size>
void op_cmp() { binary_handler<Size, Arithmetic<Kind::Sub, false>>(); }

template <int Size>
void op_neg() {
  bool sup = supervisor();
  cpu68_EA d = decode<Size, ACCESS_DESTINATION>(operand_byte(), sup);
  if (d.Error != 0) return raise(d.Error);
  raise(write_nz<Size>((0 - d.Value) & kMask<Size>, d.Location, sup));
}

}  // namespace

const cpu68_Binding cpu68_BindAdd{"ADD", CPU68_SIZED(op_add),
                               CPU68_BINARY_DECODERS(Arithmetic<Kind::Add>)};
const cpu68_Binding cpu68_BindAddc{"ADDC", CPU68_SIZED(op_addc),
                               CPU68_BINARY_DECODERS(Arithmetic<Kind::AddCarry>)};
const cpu68_Binding cpu68_BindSub{"SUB", CPU68_SIZED(op_sub),
                               CPU68_BINARY_DECODERS(Arithmetic<Kind::Sub>)};
const cpu68_Binding cpu68_BindSubc{"SUBC", CPU68_SIZED(op_subc),
                               CPU68_BINARY_DECODERS(Arithmetic<Kind::SubCarry>)};
const cpu68_Binding cpu68_BindCmp{"CMP", CPU68_SIZED(op_cmp),
                               CPU68_BINARY_DECODERS(Arithmetic<Kind::Sub, false>)};
const cpu68_Binding cpu68_BindNeg{"NEG", CPU68_SIZED(op_neg)};
