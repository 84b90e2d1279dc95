/*
 * Writes instruction results to the location the operand decoder delivered and updates the status
 * register to match. The NZ writers share set_result_nz, while cpu68_SetResultVC wraps a writer
 * passed to it and adds V and C. Long and extended writes to SR go through write_sr, which guards
 * supervisor mode and swaps the stack pointers. The push and pop helpers move a stack pointer by
 * eight bytes around one 64-bit access. Zero means success and a negative number is the error,
 * except in cpu68_TestCondition, where 0 and 1 are the answer.
 */
#include "cpu/results.h"

#include <string>

#include "utilities/hex.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

// A 32- or 64-bit write of SR: refuses to enter supervisor mode from user
// mode, switches stacks when it leaves supervisor mode. Returns 0 or -2.
int64_t write_sr(int64_t value, bool whole, const char* routine, const char* privilege, const char* user_mode) {
  int64_t sr = reg(REG_SR);
  bool was_supervisor = sr & SR_S;
  bool becomes_supervisor = value & SR_S;
  std::string pc = hexstring16(reg(REG_INSTRUCTION));
  // The refusal comes before any register is written, so SR and both stack pointers keep their
  // values.
  if (!was_supervisor && becomes_supervisor) {
    logline(routine, privilege + pc);
    return -2;
  }
  if (was_supervisor && !becomes_supervisor) {
    logline(routine, user_mode + pc);
    // SP must be saved in SSP before USP overwrites it, or the supervisor stack pointer would be
    // lost.
    set_reg(REG_SSP, reg(REG_SP));
    set_reg(REG_SP, reg(REG_USP));
  }
  if (whole) {
    set_reg(REG_SR, value);
  } else {
    // A long write keeps bits 63..32 of the old SR. S is bit 31, so the mode tests above hold for
    // both widths.
    set_reg(REG_SR, static_cast<int64_t>((static_cast<uint64_t>(sr) & ~uint64_t{0xFFFFFFFF}) |
                                         (static_cast<uint64_t>(value) & 0xFFFFFFFF)));
  }
  return 0;
}

// A discarded result leaves the flags alone, and a write to SR gets no N or Z update, so the bits
// written there stand.
template <int Size>
int64_t set_result_nz(int64_t value, int64_t location, bool sup, const char* routine) {
  uint64_t v = static_cast<uint64_t>(value);
  if (location == CPU68_LOC_VOID) return 0;
  if (location == CPU68_LOC_SR) {
    if constexpr (Size == SIZE_B || Size == SIZE_W) {
      // S is bit 31, beyond a byte or word, so this path needs no privilege test or stack switch.
      set_reg(REG_SR, merge_sized<Size>(reg(REG_SR), v));
      return 0;
    } else {
      return write_sr(value, Size == SIZE_X, routine, "Privilege violation, PC = $", "Switching to User-Mode, PC = $");
    }
  }
  int64_t status;
  if (!store_plain<Size>(v, location, sup, status)) return -3;  // no such location
  if (status != 0) return status;
  // Reached after a successful store, so a failed one leaves N and Z as they were. V and C are
  // kept for cpu68_SetResultVC.
  set_reg(REG_SR, (reg(REG_SR) & ~(SR_N | SR_Z)) | nz_flags<Size>(v));
  return 0;
}

}  // namespace

int64_t cpu68_SetResultByteNZ(int64_t value, int64_t location, bool sup) {
  return set_result_nz<SIZE_B>(value, location, sup, "cpu68_SetResultByteNZ");
}
int64_t cpu68_SetResultWordNZ(int64_t value, int64_t location, bool sup) {
  return set_result_nz<SIZE_W>(value, location, sup, "cpu68_SetResultWordNZ");
}
int64_t cpu68_SetResultLongNZ(int64_t value, int64_t location, bool sup) {
  return set_result_nz<SIZE_L>(value, location, sup, "cpu68_SetResultLongNZ");
}
int64_t cpu68_SetResultExtendedNZ(int64_t value, int64_t location, bool sup) {
  return set_result_nz<SIZE_X>(value, location, sup, "cpu68_SetResultExtendedNZ");
}

int64_t cpu68_SetResultNZ(int size, int64_t value, int64_t location, bool sup) {
  switch (size) {
    case SIZE_B: return cpu68_SetResultByteNZ(value, location, sup);
    case SIZE_W: return cpu68_SetResultWordNZ(value, location, sup);
    case SIZE_L: return cpu68_SetResultLongNZ(value, location, sup);
    default: return cpu68_SetResultExtendedNZ(value, location, sup);
  }
}

// Leaves the flags alone unless SR itself is the destination, in which case the whole register is
// replaced.
int64_t cpu68_SetResultExtended(int64_t value, int64_t location, bool sup) {
  if (location == CPU68_LOC_VOID) return 0;
  if (location == CPU68_LOC_SR)
    return write_sr(value, true, "cpu68_SetResultExtended", "Privilege violation, PC = $",
                    "Switching to User-Mode, PC = $");
  int64_t status;
  if (!store_plain<SIZE_X>(static_cast<uint64_t>(value), location, sup, status)) return -3;
  return status;
}

// VOID is an error here, unlike in the other writers. With SR as destination zeroFlag is ignored.
int64_t cpu68_SetResultBit(int64_t value, int64_t location, bool zeroFlag, bool sup) {
  if (location == CPU68_LOC_VOID) return -3;
  if (location == CPU68_LOC_SR)
    return write_sr(value, true, "cpu68_SetResultBit", "_Core00 Privilege Violation, PC = $",
                    "_Core00 switching to User-Mode, PC = $");
  int64_t status;
  if (!store_plain<SIZE_X>(static_cast<uint64_t>(value), location, sup, status)) return -3;
  if (status != 0) return status;
  // The whole low byte of SR is replaced: 0x1F becomes 0x04 with zeroFlag set and 0x00 without.
  set_reg(REG_SR, (reg(REG_SR) & ~int64_t{0xFF}) | (zeroFlag ? int64_t{SR_Z} : 0));
  return 0;
}

int64_t cpu68_SetResultVC(int64_t value, int64_t location, bool v, bool c, bool sup, cpu68_Writer writer) {
  // V and C are cleared before the write and stay clear if it fails. Clearing them after it would
  // alter a value just written to SR.
  set_reg(REG_SR, reg(REG_SR) & ~(SR_V | SR_C));
  int64_t status = writer(value, location, sup);
  if (status != 0) return status;
  set_reg(REG_SR, reg(REG_SR) | (v ? int64_t{SR_V} : 0) | (c ? int64_t{SR_C} : 0));
  return 0;
}

int cpu68_TestCondition(int cc) {
  // -3 is nonzero, so a caller that may pass a number outside 0..15 must compare with 1 and not
  // just test for nonzero.
  if (cc < 0 || cc > 15) return -3;
  return condition(cc, reg(REG_SR)) ? 1 : 0;
}

int64_t cpu68_Push(uint64_t value) {
  int64_t sp = reg(REG_SP) - 8;
  // SP moves before the store and stays lowered if the store fails: from 0x1000 the value goes to
  // 0xFF8.
  set_reg(REG_SP, sp);
  return mmu_SetExtended(sp, value, supervisor());
}

int64_t cpu68_PopVia(int element, bool supervisor, uint64_t& value) {
  int64_t top = reg(element);
  // The chosen stack pointer moves up before the read and stays there on failure; value is
  // assigned in either case, so the status must be checked first.
  set_reg(element, top + 8);
  mmu_Extended e = mmu_GetExtended(top, supervisor);
  value = e.Value;
  return e.Status;
}

int64_t cpu68_Pop(uint64_t& value) { return cpu68_PopVia(REG_SP, supervisor(), value); }
