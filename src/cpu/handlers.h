// Everything an instruction handler includes: registers, decoder, writers,
// exceptions, the bindings the map names, and the small helpers shared by the instruction families.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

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

// An operand of a command's opening; its type carries its size and access.
template <int Size, int Access>
struct Operand : cpu68_EA {
  static constexpr int kSize = Size;
  static constexpr int kAccess = Access;
};

// Where the first operand's EA byte is: the instruction word's operand byte,
// or (extended commands) the byte at PC.
enum class FirstEA { InWord, AtPC };
// Whether the command runs only in supervisor mode.
enum class Privilege { Any, Supervisor };

template <FirstEA First, bool IsFirst, class Op>
CPU68_INLINE cpu68_EA decode_operand(bool sup) {
  if constexpr (!IsFirst) {
    return decode_next<Op::kSize, Op::kAccess>(sup);
  } else if constexpr (First == FirstEA::AtPC) {
    return decode_first_extended(Op::kSize, Op::kAccess, sup);
  } else {
    return decode<Op::kSize, Op::kAccess>(operand_byte(), sup);
  }
}

template <FirstEA First, class... Ops, size_t... I>
CPU68_INLINE void decode_operands(bool sup, std::index_sequence<I...>, Ops&... ops) {
  ((static_cast<cpu68_EA&>(ops) = decode_operand<First, I == 0, Ops>(sup)), ...);
}

// The opening of a command with operands: the privilege check where it needs
// supervisor mode, every operand decoded in order (all of them, even after a
// failure: their address modes count), then the first error raised. False
// when the command must not go on.
template <FirstEA First, Privilege P = Privilege::Any, class... Ops>
CPU68_INLINE bool open_operands(bool sup, Ops&... ops) {
  if constexpr (P == Privilege::Supervisor) {
    if (!sup) {
      raise(CPU68_PRIVILEGE_VIOLATION);
      return false;
    }
  }
  decode_operands<First>(sup, std::index_sequence_for<Ops...>{}, ops...);
  int64_t error = 0;
  ((error = error != 0 ? error : ops.Error), ...);
  if (error != 0) [[unlikely]] {
    raise(error);
    return false;
  }
  return true;
}

}  // namespace cpu68
