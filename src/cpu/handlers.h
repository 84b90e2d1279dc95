// Everything an instruction handler includes: registers, decoder, writers,
// exceptions, the bindings the map names, and the small helpers shared by the instruction families.
#pragma once

#include <cstdint>

#include "cpu/bindings.h"
#include "cpu/core0.h"
#include "cpu/cpu.h"
#include "cpu/operands.h"
#include "cpu/results.h"

namespace cpu68 {

// Raises a negative status as an exception on core 0.
inline void raise(int64_t status) {
  if (status != 0) [[unlikely]]
    cpu68_Exception(status, 0);
}

// The operand byte of the instruction word.
inline unsigned operand_byte() { return static_cast<unsigned>(reg(REG_OPERAND)) & 0xFF; }

// The first error of operands decoded in order, or 0.
inline int64_t first_error(const cpu68_EA& a, const cpu68_EA& b) { return a.Error != 0 ? a.Error : b.Error; }
inline int64_t first_error(const cpu68_EA& a, const cpu68_EA& b, const cpu68_EA& c) {
  return a.Error != 0 ? a.Error : first_error(b, c);
}

// Extended commands: the first EA byte is read at PC and kept in element 37.
inline cpu68_EA decode_first_extended(int size, int access, bool sup) {
  int64_t ea = fetch_byte(sup);
  if (ea < 0) return fail(ea);
  set_reg(REG_OPERAND, ea);
  return cpu68_DecodeEA(static_cast<int>(ea), size, access, sup);
}

}  // namespace cpu68
