// Result writers, condition codes, the condition test and the stack.
//
// A writer stores a value at a location (cpu/operands.h) with the width of
// its size and sets N and Z from the value cut to that size; it returns 0 or
// a negative exception number. Writes to SR follow the supervisor rules:
// a 32- or 64-bit write that would set S from user mode is refused (-2), one
// that clears S from supervisor mode switches to the user stack.
#pragma once

#include <cstdint>

#include "cpu/core0.h"
#include "cpu/operands.h"

// The sized result writers (core 0). value is cut by the writer.
int64_t cpu68_SetResultByteNZ(int64_t value, int64_t location, bool supervisor);
int64_t cpu68_SetResultWordNZ(int64_t value, int64_t location, bool supervisor);
int64_t cpu68_SetResultLongNZ(int64_t value, int64_t location, bool supervisor);
int64_t cpu68_SetResultExtendedNZ(int64_t value, int64_t location, bool supervisor);
// 64 bits, no flags.
int64_t cpu68_SetResultExtended(int64_t value, int64_t location, bool supervisor);
// 64 bits; clears SR bits 0..7 and sets Z when zeroFlag; VOID is refused (-3).
int64_t cpu68_SetResultBit(int64_t value, int64_t location, bool zeroFlag, bool supervisor);

using cpu68_Writer = int64_t (*)(int64_t value, int64_t location, bool supervisor);
// Clears V and C, calls the writer, then sets V and C as asked (only on success).
int64_t cpu68_SetResultVC(int64_t value, int64_t location, bool v, bool c, bool supervisor, cpu68_Writer writer);

// The NZ writer of a runtime size code.
int64_t cpu68_SetResultNZ(int size, int64_t value, int64_t location, bool supervisor);

// 1 when condition cc (0..15) holds on core 0's SR, 0 when not, -3 above 15.
int cpu68_TestCondition(int cc);

// Stack of core 0: push lowers SP by 8 and stores; pop reads and raises SP by 8
// whether the read succeeded or not.
int64_t cpu68_Push(uint64_t value);
int64_t cpu68_Pop(uint64_t& value);
// The same through any register of core 0 as the stack pointer, with the
// given rights.
int64_t cpu68_PopVia(int element, bool supervisor, uint64_t& value);

namespace cpu68 {

// Register-file elements a writer may store to directly: R0..SP, FP0..FPF,
// USP and the scratch element. Not PC (VOID), SR (rules) or bookkeeping.
constexpr uint64_t kWritableElements = 0x7FFFull | (0xFFFFull << 16) | (1ull << 33) | (1ull << 39);

template <int Size>
CPU68_INLINE int64_t merge_sized(int64_t old, uint64_t value) {
  if constexpr (Size == SIZE_X) return static_cast<int64_t>(value);
  return static_cast<int64_t>((static_cast<uint64_t>(old) & ~kMask<Size>) | (value & kMask<Size>));
}

template <int Size>
CPU68_INLINE int64_t nz_flags(uint64_t value) {
  // N and Z without a branch: the sign bit moved to N, Z from a comparison.
  const uint64_t v = value & kMask<Size>;
  constexpr int sign_bit = 8 * kBytes<Size> - 1;
  const int64_t n = static_cast<int64_t>(v >> (sign_bit - 3)) & SR_N;
  return v == 0 ? int64_t{SR_Z} : n;
}

template <int Size>
inline int64_t write_nz_slow(uint64_t value, int64_t location, bool sup) {
  return cpu68_SetResultNZ(Size, static_cast<int64_t>(value), location, sup);
}

// Stores without touching flags; false when the location needs the general
// writer (VOID, SR, unknown). status gets the memory error.
template <int Size>
CPU68_INLINE bool store_plain(uint64_t value, int64_t location, bool sup, int64_t& status) {
  if (location >= 0) {
    status = write_memory<Size>(location, value, sup);
    return true;
  }
  uint64_t element = static_cast<uint64_t>(-10 - location);
  if (element < 40 && ((kWritableElements >> element) & 1)) {
    int e = static_cast<int>(element);
    set_reg(e, merge_sized<Size>(reg(e), value));
    status = 0;
    return true;
  }
  return false;
}

// The NZ writer of Size.
template <int Size>
CPU68_INLINE int64_t write_nz(uint64_t value, int64_t location, bool sup) {
  int64_t status;
  if (!store_plain<Size>(value, location, sup, status)) [[unlikely]]
    return write_nz_slow<Size>(value, location, sup);
  if (status != 0) [[unlikely]]
    return status;
  set_reg(REG_SR, (reg(REG_SR) & ~(SR_N | SR_Z)) | nz_flags<Size>(value));
  return 0;
}

// cpu68_SetResultVC with the NZ writer of Size.
template <int Size>
CPU68_INLINE int64_t write_vc(uint64_t value, int64_t location, bool v, bool c, bool sup) {
  int64_t status;
  if (!store_plain<Size>(value, location, sup, status)) [[unlikely]] {
    set_reg(REG_SR, reg(REG_SR) & ~(SR_V | SR_C));
    status = write_nz_slow<Size>(value, location, sup);
    if (status != 0) return status;
    set_reg(REG_SR, reg(REG_SR) | (v ? int64_t{SR_V} : 0) | (c ? int64_t{SR_C} : 0));
    return 0;
  }
  int64_t sr = reg(REG_SR);
  if (status != 0) [[unlikely]] {
    set_reg(REG_SR, sr & ~(SR_V | SR_C));
    return status;
  }
  set_reg(REG_SR, (sr & ~int64_t{0xF}) | nz_flags<Size>(value) | (v ? int64_t{SR_V} : 0) | (c ? int64_t{SR_C} : 0));
  return 0;
}

// For each condition, a 16-bit set of the flag combinations (N Z V C as a
// number 0..15) for which it holds.
struct ConditionTable {
  uint16_t bits[16];
};
constexpr ConditionTable kConditions = [] {
  ConditionTable t{};
  for (int cc = 0; cc < 16; ++cc) {
    for (int f = 0; f < 16; ++f) {
      bool c = f & 1, v = f & 2, z = f & 4, n = f & 8, holds = false;
      switch (cc) {
        case 0: holds = true; break;
        case 1: holds = false; break;
        case 2: holds = !c; break;
        case 3: holds = c; break;
        case 4: holds = z; break;
        case 5: holds = !z; break;
        case 6: holds = c || z; break;
        case 7: holds = !c && !z; break;
        case 8: holds = !n; break;
        case 9: holds = n; break;
        case 10: holds = !v; break;
        case 11: holds = v; break;
        case 12: holds = n == v; break;
        case 13: holds = n != v; break;
        case 14: holds = !z && n == v; break;
        default: holds = z || n != v; break;
      }
      if (holds) t.bits[cc] |= static_cast<uint16_t>(1u << f);
    }
  }
  return t;
}();

CPU68_INLINE bool condition(int cc, int64_t sr) { return (kConditions.bits[cc & 15] >> (sr & 15)) & 1; }

}  // namespace cpu68
