// The operand decoder: one effective-address byte and its extension in, the
// operand's value, its location and an error number out.
//
// Locations are the shared vocabulary of the decoder and the result writers:
//   >= 0              a guest memory address
//   -3                an immediate (cannot be written)
//   -10 - i           register-file element i, i = 0..14 (R0..RD, SP)
//   -25               VOID, the destination that discards (element 15 is PC)
//   -26 - r           FPr (element 16 + r)
//   -42               SR (element 32)
//   -43               USP (element 33)
//   -49               the scratch element 39 (compare and test results)
// In general the element of a location L below -3 is -10 - L.
//
// The common modes (quick immediate, register, (Rr)) are decoded inline;
// every other mode goes to the general routine, which is exact for all.
#pragma once

#include <cstdint>

#include "cpu/core0.h"

struct cpu68_EA {
  uint64_t Value = 0;    // the operand, zero-extended from its size (immediates as read)
  int64_t Location = 0;  // where it lives (see above)
  int64_t Error = 0;     // 0, or the negative exception number (then Location == Error)
};

enum : int64_t {
  CPU68_LOC_IMMEDIATE = -3,
  CPU68_LOC_VOID = -25,
  CPU68_LOC_SR = -42,
  CPU68_LOC_USP = -43,
  CPU68_LOC_SCRATCH = -49,
};

constexpr int64_t cpu68_RegisterLocation(int element) { return -10 - element; }
constexpr int cpu68_LocationElement(int64_t location) { return static_cast<int>(-10 - location); }

// Decodes one operand on core 0: ea is the EA byte, size a size code, access
// ACCESS_SOURCE / ACCESS_DESTINATION / ACCESS_ADDRESS. Extension data are
// read at PC, which advances past them. Register side effects of (Rr)+ and
// -(Rr) happen before the memory access and stay when it fails.
cpu68_EA cpu68_DecodeEA(int ea, int size, int access, bool supervisor);

// Reads the next EA byte at PC and decodes it; a failed read of the byte is
// the operand's error.
cpu68_EA cpu68_DecodeNext(int size, int access, bool supervisor);

// The re-apply step of the register-list moves: (Rr)+ moves Rr up by the
// size, -(Rr) moves it down; other modes do nothing.
void cpu68_Reapply(int ea, int size);

namespace cpu68 {

inline cpu68_EA fail(int64_t error) { return {static_cast<uint64_t>(error), error, error}; }

// Inline decoder for Size and Access known at compile time.
template <int Size, int Access>
CPU68_INLINE cpu68_EA decode(unsigned ea, bool sup) {
  unsigned r = ea & 15;
  switch (ea >> 4) {
    case 0x0:
      if constexpr (Access == ACCESS_SOURCE) {
        uint64_t v = static_cast<uint64_t>(int64_t{static_cast<int32_t>(r << 28) >> 28}) & kMask<Size>;
        return {v, CPU68_LOC_IMMEDIATE, 0};
      } else {
        return fail(-3);
      }
    case 0x1:
      if constexpr (Access != ACCESS_ADDRESS) {
        if (r != 15) return {static_cast<uint64_t>(reg(r)) & kMask<Size>, cpu68_RegisterLocation(r), 0};
      }
      break;
    case 0x2:
      if (r != 15) {
        int64_t address = reg(r);
        if constexpr (Access == ACCESS_ADDRESS) {
          return {0, address, 0};
        } else {
          cpu68_EA result{0, address, 0};
          if (!read_memory<Size>(address, sup, result.Value, result.Error)) [[unlikely]]
            return fail(result.Error);
          return result;
        }
      }
      break;
    default:
      break;
  }
  return cpu68_DecodeEA(static_cast<int>(ea), Size, Access, sup);
}

// The next EA byte at PC, decoded.
template <int Size, int Access>
CPU68_INLINE cpu68_EA decode_next(bool sup) {
  int64_t ea = fetch_byte(sup);
  if (ea < 0) [[unlikely]]
    return fail(ea);
  return decode<Size, Access>(static_cast<unsigned>(ea), sup);
}

}  // namespace cpu68
