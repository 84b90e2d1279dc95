// ASL, ASR, LSR and the rotations through carry ROLC and RORC. The count is
// the source AND 63, so counts reach past the width; the results and flags
// are those of shifting one bit at a time, computed in closed form.
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

using u128 = unsigned __int128;

enum class Op { Asl, Asr, Lsr, Rolc, Rorc };

// The low n bits set, for n = 0..64.
inline uint64_t low_bits(int n) { return static_cast<uint64_t>((u128{1} << n) - 1); }

template <int Size, Op O>
inline uint64_t shift(uint64_t d, int count, bool carry_in, bool& v, bool& c) {
  constexpr int width = 8 * kBytes<Size>;
  constexpr uint64_t mask = kMask<Size>;
  const bool sign = (d & kSign<Size>) != 0;
  v = false;
  c = false;
  if constexpr (O == Op::Rolc || O == Op::Rorc) c = carry_in;
  if (count == 0) return d;

  if constexpr (O == Op::Asl) {
    if (count >= width) {
      c = count == width && (d & 1);
      v = d != 0;  // some step moves a 1 into, or the last 1 out of, the sign bit
      return 0;
    }
    c = (d >> (width - count)) & 1;
    // The sign stays only if the top count + 1 bits are all equal.
    uint64_t top = (d >> (width - 1 - count)) & low_bits(count + 1);
    v = top != 0 && top != low_bits(count + 1);
    return (d << count) & mask;
  } else if constexpr (O == Op::Asr) {
    if (count >= width) {
      c = sign;
      return sign ? mask : 0;
    }
    c = (d >> (count - 1)) & 1;
    return static_cast<uint64_t>(sign_extend<kBytes<Size>>(d) >> count) & mask;
  } else if constexpr (O == Op::Lsr) {
    if (count >= width) {
      c = count == width && sign;
      return 0;
    }
    c = (d >> (count - 1)) & 1;
    return d >> count;
  } else {
    // C above the value: a number of width + 1 bits.
    constexpr int bits = width + 1;
    const u128 all = (u128{1} << bits) - 1;
    const u128 x = (u128{carry_in} << width) | d;
    const int k = count % bits;
    u128 y = x;
    if (k != 0) {
      if constexpr (O == Op::Rolc) {
        y = ((x << k) | (x >> (bits - k))) & all;
      } else {
        y = ((x >> k) | (x << (bits - k))) & all;
      }
    }
    c = static_cast<bool>((y >> width) & 1);
    const uint64_t same = sign ? ~uint64_t{0} : 0;
    if constexpr (O == Op::Rolc) {
      // Into the sign position come bits width-2, width-3, ... 0, then C.
      int m = count < width - 1 ? count : width - 1;
      uint64_t field = (d >> (width - 1 - m)) & low_bits(m);
      v = field != (same & low_bits(m)) || (count >= width && carry_in != sign);
    } else {
      // Into the sign position come C, then bits 0, 1, ... width-2.
      int m = (count < width ? count : width) - 1;
      v = carry_in != sign || (d & low_bits(m)) != (same & low_bits(m));
    }
    return static_cast<uint64_t>(y) & mask;
  }
}

template <int Size, Op O>
void op_shift() {
  bool sup = supervisor();
  cpu68_EA src = decode<Size, ACCESS_SOURCE>(operand_byte(), sup);
  cpu68_EA dst = decode_next<Size, ACCESS_DESTINATION>(sup);
  if (int64_t e = first_error(src, dst)) [[unlikely]]
    return raise(e);
  bool v, c;
  uint64_t r = shift<Size, O>(dst.Value & kMask<Size>, static_cast<int>(src.Value & 63),
                              (reg(REG_SR) & SR_C) != 0, v, c);
  raise(write_vc<Size>(r, dst.Location, v, c, sup));
}

template <int Size>
void op_asl() { op_shift<Size, Op::Asl>(); }
template <int Size>
void op_asr() { op_shift<Size, Op::Asr>(); }
template <int Size>
void op_lsr() { op_shift<Size, Op::Lsr>(); }
template <int Size>
void op_rolc() { op_shift<Size, Op::Rolc>(); }
template <int Size>
void op_rorc() { op_shift<Size, Op::Rorc>(); }

}  // namespace

const cpu68_Binding cpu68_BindAsl{"ASL", CPU68_SIZED(op_asl)};
const cpu68_Binding cpu68_BindAsr{"ASR", CPU68_SIZED(op_asr)};
const cpu68_Binding cpu68_BindLsr{"LSR", CPU68_SIZED(op_lsr)};
const cpu68_Binding cpu68_BindRolc{"ROLC", CPU68_SIZED(op_rolc)};
const cpu68_Binding cpu68_BindRorc{"RORC", CPU68_SIZED(op_rorc)};
