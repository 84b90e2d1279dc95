// MULS, MULU, DIVS and DIVU (MODS and MODU are DIVS and DIVU with the same
// second and third operand).
#include <string>

#include "cpu/handlers.h"
#include "utilities/hex.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

template <int Size>
constexpr int kBits = 8 * kBytes<Size>;

template <int Size>
constexpr const char* kMulsName = Size == SIZE_B ? "MULS.B" : Size == SIZE_W ? "MULS.W" : Size == SIZE_L ? "MULS.L"
                                                                                                       : "MULS.X";
template <int Size>
constexpr const char* kDivsName = Size == SIZE_B ? "DIVS.B" : Size == SIZE_W ? "DIVS.W" : "DIVS.L";

// The product of twice the operand width; for the signed form both factors
// are read as two's complement numbers of the operand width.
template <int Size, bool Signed>
inline u128 product(uint64_t d, uint64_t s) {
  if constexpr (Signed) {
    return static_cast<u128>(static_cast<i128>(sign_extend<kBytes<Size>>(d)) *
                             static_cast<i128>(sign_extend<kBytes<Size>>(s)));
  } else {
    return static_cast<u128>(d) * static_cast<u128>(s);
  }
}

template <int Size>
void log_muls(uint64_t s, uint64_t d, u128 p) {
  int64_t ss = sign_extend<kBytes<Size>>(s), sd = sign_extend<kBytes<Size>>(d);
  if constexpr (Size == SIZE_X) {
    bool negative = static_cast<i128>(p) < 0;
    logline(kMulsName<Size>, "Source = " + std::to_string(ss) + ", Destination = " + std::to_string(sd) +
                                 " Sign = " + (negative ? "-" : "+") + ", Result = $" +
                                 hexstring16(static_cast<int64_t>(p >> 64)) + hexstring16(static_cast<int64_t>(p)));
  } else {
    // Twice the width still fits in 64 bits.
    int64_t sp = static_cast<int64_t>(p);
    std::string line =
        "Source = " + std::to_string(ss) + " Destination = " + std::to_string(sd) + " Result = " + std::to_string(sp);
    if constexpr (Size == SIZE_L) line += std::string(" Overflow = ") + (static_cast<uint64_t>(sp) > 0xFFFFFFFF ? "1" : "0");
    logline(kMulsName<Size>, line);
  }
}

// Source, multiplicand (gets the low half), high part (may be VOID).
template <int Size, bool Signed>
void op_multiply() {
  bool sup = supervisor();
  Operand<Size, ACCESS_SOURCE> src;
  Operand<Size, ACCESS_DESTINATION> dst, high;
  if (!open_operands<FirstEA::InWord>(sup, src, dst, high)) return;
  uint64_t s = src.Value & kMask<Size>, d = dst.Value & kMask<Size>;
  u128 p = product<Size, Signed>(d, s);
  if constexpr (Signed) log_muls<Size>(s, d, p);
  uint64_t hi = static_cast<uint64_t>(p >> kBits<Size>) & kMask<Size>;
  uint64_t lo = static_cast<uint64_t>(p) & kMask<Size>;
  if (int64_t e = write_nz<Size>(hi, high.Location, sup)) return raise(e);
  if (int64_t e = write_nz<Size>(lo, dst.Location, sup)) return raise(e);
  set_reg(REG_SR, (reg(REG_SR) & ~int64_t{SR_V}) | (hi != 0 ? int64_t{SR_V} : 0));
}

// Quotient and remainder of the operand width: unsigned, or signed with the
// quotient truncated towards zero. The most negative value divided by -1
// wraps around instead of trapping on the host.
template <int Size, bool Signed>
inline void divide(uint64_t d, uint64_t s, uint64_t& q, uint64_t& r) {
  if constexpr (Signed) {
    int64_t sd = sign_extend<kBytes<Size>>(d), ss = sign_extend<kBytes<Size>>(s);
    if (ss == -1) {
      q = (0 - d) & kMask<Size>;
      r = 0;
      return;
    }
    q = static_cast<uint64_t>(sd / ss) & kMask<Size>;
    r = static_cast<uint64_t>(sd % ss) & kMask<Size>;
  } else {
    q = d / s;
    r = d % s;
  }
}

// Divisor, dividend (gets the quotient), remainder (may be VOID; when it is
// the dividend's location only the remainder is stored).
template <int Size, bool Signed>
void op_divide() {
  bool sup = supervisor();
  Operand<Size, ACCESS_SOURCE> src;
  Operand<Size, ACCESS_DESTINATION> dst, rest;
  if (!open_operands<FirstEA::InWord>(sup, src, dst, rest)) return;
  uint64_t s = src.Value & kMask<Size>, d = dst.Value & kMask<Size>;
  if (s == 0) return raise(CPU68_DIVISION_BY_ZERO);
  uint64_t q, r;
  divide<Size, Signed>(d, s, q, r);
  if constexpr (Signed && Size != SIZE_X) {
    logline(kDivsName<Size>, "Source = " + std::to_string(sign_extend<kBytes<Size>>(s)) +
                                 ", Destination = " + std::to_string(sign_extend<kBytes<Size>>(d)) + ", Result = $" +
                                 hexstring16(static_cast<int64_t>(q)) + ", Rest = " +
                                 std::to_string(sign_extend<kBytes<Size>>(r)));
  }
  if (int64_t e = write_nz<Size>(r, rest.Location, sup)) return raise(e);
  if (rest.Location != dst.Location) {
    if (int64_t e = write_nz<Size>(q, dst.Location, sup)) return raise(e);
  }
  set_reg(REG_SR, (reg(REG_SR) & ~int64_t{SR_V}) | (r != 0 ? int64_t{SR_V} : 0));
}

template <int Size>
void op_muls() { op_multiply<Size, true>(); }
template <int Size>
void op_mulu() { op_multiply<Size, false>(); }
template <int Size>
void op_divs() { op_divide<Size, true>(); }
template <int Size>
void op_divu() { op_divide<Size, false>(); }

}  // namespace

const cpu68_Binding cpu68_BindMuls{"MULS", CPU68_SIZED(op_muls)};
const cpu68_Binding cpu68_BindMulu{"MULU", CPU68_SIZED(op_mulu)};
const cpu68_Binding cpu68_BindDivs{"DIVS", CPU68_SIZED(op_divs)};
const cpu68_Binding cpu68_BindDivu{"DIVU", CPU68_SIZED(op_divu)};
