// The two-operand data instructions (MOVE, ADD, ADDC, SUB, SUBC, CMP, AND,
// OR, EOR) share one shape: a source, a destination, a result and flags.
// This header gives them one exact general routine and one fast path.
//
// The fast path handles the common operand modes (register, quick
// immediate, (Rr)) with the privilege fixed at compile time. It changes
// nothing until it knows it can finish: anything unusual (another mode, a
// page without the right, an access beyond a region) hands the whole
// instruction to the exact general routine before any state changed.
//
// An operation is a struct with
//   static constexpr bool kVC;          // V and C from the operation (else unchanged)
//   static constexpr bool kWrites;      // result stored at the destination (else scratch)
//   static constexpr int kDestAccess;   // ACCESS_DESTINATION, or ACCESS_SOURCE (CMP)
//   template <int Size> static uint64_t apply(uint64_t d, uint64_t s, int64_t sr, bool& v, bool& c);
#pragma once

#include "cpu/decode_cache.h"
#include "cpu/handlers.h"

namespace cpu68 {

// The exact routine: both operands decoded in order, then the result.
template <int Size, class Op>
void binary_general() {
  bool sup = supervisor();
  cpu68_EA src = decode<Size, ACCESS_SOURCE>(operand_byte(), sup);
  cpu68_EA dst = decode_next<Size, Op::kDestAccess>(sup);
  if (int64_t e = first_error(src, dst)) return raise(e);
  bool v = false, c = false;
  uint64_t r = Op::template apply<Size>(dst.Value, src.Value, reg(REG_SR), v, c);
  int64_t location = Op::kWrites ? dst.Location : CPU68_LOC_SCRATCH;
  if constexpr (Op::kVC) {
    raise(write_vc<Size>(r, location, v, c, sup));
  } else {
    raise(write_nz<Size>(r, location, sup));
  }
}

template <int Size, class Op>
CPU68_INLINE int64_t binary_flags(int64_t sr, uint64_t r, bool v, bool c) {
  if constexpr (Op::kVC) {
    return (sr & ~int64_t{0xF}) | nz_flags<Size>(r) | (int64_t{c} + 2 * int64_t{v});
  } else {
    return (sr & ~(SR_N | SR_Z)) | nz_flags<Size>(r);
  }
}

// The (Rr) destination of the fast path, apart from the register forms so
// that those need no saved registers.
template <int Size, bool Sup, class Op>
[[gnu::noinline]] void binary_to_memory(uint64_t s, int64_t pc, unsigned d_ea, int64_t sr) {
  constexpr int bytes = kBytes<Size>;
  const int64_t address = reg(static_cast<int>(d_ea & 15));
  uint8_t* p;
  if (!buffered(cpu68_ReadBuffer[Sup], address, p)) [[unlikely]]
    return binary_general<Size, Op>();
  const uint64_t d = mmu_detail::load_be(p, bytes);
  bool v = false, c = false;
  uint64_t result = Op::template apply<Size>(d, s, sr, v, c);
  if constexpr (Op::kWrites) {
    if (!buffered(cpu68_WriteBuffer[Sup], address, p)) [[unlikely]]
      return binary_general<Size, Op>();
    mmu_detail::store_be(p, result, bytes);
  } else {
    set_reg(REG_SCRATCH, merge_sized<Size>(reg(REG_SCRATCH), result));
  }
  set_reg(REG_SR, binary_flags<Size, Op>(sr, result, v, c));
  set_reg(REG_PC, pc + 1);
}

// Every memory access of the fast path only looks in core 0's data buffers
// for the host address (filled by the access routines' own rights and bound
// checks; a miss goes to the general routine, which fills them); the destination's mode byte comes from
// the instruction's window. Nothing is written before all of them
// succeeded, so any refusal can hand the whole instruction to the general
// routine, which repeats it with the exact access routines, log lines and
// errors included.
template <int Size, bool Sup, class Op>
CPU68_INLINE void binary_fast(int64_t sr) {
  constexpr uint64_t mask = kMask<Size>;
  constexpr int bytes = kBytes<Size>;
  const unsigned s_ea = operand_byte();
  uint64_t s;
  if (s_ea - 0x10u < 15u) {
    s = static_cast<uint64_t>(reg(static_cast<int>(s_ea & 15))) & mask;
  } else if (s_ea < 0x10u) {
    s = static_cast<uint64_t>(int64_t{static_cast<int32_t>(s_ea << 28) >> 28}) & mask;
  } else if (s_ea - 0x20u < 15u) {
    uint8_t* p;
    if (!buffered(cpu68_ReadBuffer[Sup], reg(static_cast<int>(s_ea & 15)), p)) [[unlikely]]
      return binary_general<Size, Op>();
    s = mmu_detail::load_be(p, bytes);
  } else {
    return binary_general<Size, Op>();
  }

  const int64_t pc = reg(REG_PC);
  const uint8_t* next;
  if (!in_window<1>(pc, next)) [[unlikely]]
    return binary_general<Size, Op>();
  const unsigned d_ea = *next;

  if (d_ea - 0x10u < 15u) {
    const int r = static_cast<int>(d_ea & 15);
    const int64_t old = reg(r);
    bool v = false, c = false;
    uint64_t result = Op::template apply<Size>(static_cast<uint64_t>(old) & mask, s, sr, v, c);
    if constexpr (Op::kWrites) {
      set_reg(r, merge_sized<Size>(old, result));
    } else {
      set_reg(REG_SCRATCH, merge_sized<Size>(reg(REG_SCRATCH), result));
    }
    set_reg(REG_SR, binary_flags<Size, Op>(sr, result, v, c));
    set_reg(REG_PC, pc + 1);
    return;
  }
  if (d_ea - 0x20u < 15u) return binary_to_memory<Size, Sup, Op>(s, pc, d_ea, sr);
  return binary_general<Size, Op>();
}

// The handler: the privilege picks one of two fast paths. SR is read once;
// an instruction of these families changes it only by its flags.
template <int Size, class Op>
void binary_handler() {
  const int64_t sr = reg(REG_SR);
  if (sr & SR_S) {
    binary_fast<Size, true, Op>(sr);
  } else {
    binary_fast<Size, false, Op>(sr);
  }
}

// The decode cache's forms (cpu/decode_cache.h) of the common modes: the
// source an immediate (quick or of 1, 2 or 4 bytes: its value in the entry,
// as the decoder reads it), a register, (Rr), (Rr)+ or -(Rr); the
// destination a register, (Rr), (Rr)+ or -(Rr); the registers in the entry.
// Memory is reached through core 0's data buffers only; a miss changes
// nothing and leaves the instruction to the handler. A source that moves
// its register comes with a register destination only, so that nothing can
// fail once the register moved.
enum class CachedEA : uint8_t { Value, Register, Indirect, PostIncrement, PreDecrement };

constexpr bool moves_register(CachedEA mode) {
  return mode == CachedEA::PostIncrement || mode == CachedEA::PreDecrement;
}

// The address of a memory operand of Bytes in mode through register r, and
// the register's value after it.
template <CachedEA Mode, int Bytes>
CPU68_INLINE int64_t operand_address(int r, int64_t& moved) {
  const int64_t value = reg(r);
  if constexpr (Mode == CachedEA::PostIncrement) {
    moved = value + Bytes;
    return value;
  } else if constexpr (Mode == CachedEA::PreDecrement) {
    moved = value - Bytes;
    return moved;
  } else {
    moved = value;
    return value;
  }
}

template <int Size, class Op, bool Sup, CachedEA S, CachedEA D>
int binary_cached(const cpu68_Decoded& e, int64_t sr) {
  static_assert(!moves_register(S) || D == CachedEA::Register);
  constexpr uint64_t mask = kMask<Size>;
  constexpr int bytes = kBytes<Size>;
  uint64_t s;
  uint8_t* p;
  if constexpr (S == CachedEA::Value) {
    s = static_cast<uint64_t>(e.Value) & mask;  // (it fits: the mask tells the compiler so)
  } else if constexpr (S == CachedEA::Register) {
    s = static_cast<uint64_t>(reg(e.A)) & mask;
  } else {
    int64_t moved;
    const int64_t address = operand_address<S, bytes>(e.A, moved);
    if (!buffered(cpu68_ReadBuffer[Sup], address, p)) [[unlikely]]
      return refuse(e, sr);
    s = mmu_detail::load_be(p, bytes);
    if constexpr (moves_register(S)) set_reg(e.A, moved);
  }
  bool v = false, c = false;
  uint64_t result;
  if constexpr (D == CachedEA::Register) {
    const int64_t old = reg(e.B);
    result = Op::template apply<Size>(static_cast<uint64_t>(old) & mask, s, sr, v, c);
    if constexpr (Op::kWrites) {
      set_reg(e.B, merge_sized<Size>(old, result));
    } else {
      set_reg(REG_SCRATCH, merge_sized<Size>(reg(REG_SCRATCH), result));
    }
  } else {
    int64_t moved;
    const int64_t address = operand_address<D, bytes>(e.B, moved);
    if (!buffered(cpu68_ReadBuffer[Sup], address, p)) [[unlikely]]
      return refuse(e, sr);
    const uint64_t d = mmu_detail::load_be(p, bytes);
    if constexpr (Op::kWrites) {
      if (!buffered(cpu68_WriteBuffer[Sup], address, p)) [[unlikely]]
        return refuse(e, sr);
    }
    if constexpr (moves_register(D)) set_reg(e.B, moved);
    result = Op::template apply<Size>(d, s, sr, v, c);
    if constexpr (Op::kWrites) {
      mmu_detail::store_be(p, result, bytes);
      return next_after_store<bytes>(e, binary_flags<Size, Op>(sr, result, v, c), p);
    } else {
      set_reg(REG_SCRATCH, merge_sized<Size>(reg(REG_SCRATCH), result));
    }
  }
  return next(e, binary_flags<Size, Op>(sr, result, v, c));
}

template <int Size, class Op, bool Sup, CachedEA S>
constexpr cpu68_DecodedRun binary_cached_run(CachedEA d) {
  if constexpr (moves_register(S)) {
    return d == CachedEA::Register ? binary_cached<Size, Op, Sup, S, CachedEA::Register> : nullptr;
  } else {
    switch (d) {
      case CachedEA::Register: return binary_cached<Size, Op, Sup, S, CachedEA::Register>;
      case CachedEA::Indirect: return binary_cached<Size, Op, Sup, S, CachedEA::Indirect>;
      case CachedEA::PostIncrement: return binary_cached<Size, Op, Sup, S, CachedEA::PostIncrement>;
      case CachedEA::PreDecrement: return binary_cached<Size, Op, Sup, S, CachedEA::PreDecrement>;
      default: return nullptr;
    }
  }
}

template <int Size, class Op, bool Sup>
constexpr cpu68_DecodedRun binary_cached_run(CachedEA s, CachedEA d) {
  switch (s) {
    case CachedEA::Value: return binary_cached_run<Size, Op, Sup, CachedEA::Value>(d);
    case CachedEA::Register: return binary_cached_run<Size, Op, Sup, CachedEA::Register>(d);
    case CachedEA::Indirect: return binary_cached_run<Size, Op, Sup, CachedEA::Indirect>(d);
    case CachedEA::PostIncrement: return binary_cached_run<Size, Op, Sup, CachedEA::PostIncrement>(d);
    case CachedEA::PreDecrement: return binary_cached_run<Size, Op, Sup, CachedEA::PreDecrement>(d);
  }
  return nullptr;
}

// The mode of an EA byte among the cached ones with the bytes of its
// extension (immediates only) and the register-file element it names (an
// FP register is a register of its own: element 16 + r); false for any
// other.
inline bool cached_mode(unsigned ea, bool source, CachedEA& mode, int& extension, int& element) {
  extension = 0;
  const unsigned r = ea & 15, m = ea >> 4;
  element = static_cast<int>(r);
  if (m == 0xE) {
    mode = CachedEA::Register;
    element = REG_FP0 + static_cast<int>(r);
    return true;
  }
  if (r == 15) {
    // Immediates of 1, 2 and 4 bytes; no other register-15 form is cached.
    if (!source || m < 1 || m > 3) return false;
    mode = CachedEA::Value;
    extension = 1 << (m - 1);
    return true;
  }
  switch (m) {
    case 0x0: mode = CachedEA::Value; return source;
    case 0x1: mode = CachedEA::Register; return true;
    case 0x2: mode = CachedEA::Indirect; return true;
    case 0x3: mode = CachedEA::PostIncrement; return true;
    case 0x4: mode = CachedEA::PreDecrement; return true;
    default: return false;
  }
}

template <int Size, class Op>
bool binary_decoder(const uint8_t* bytes, bool sup, cpu68_Decoded& e) {
  CachedEA s, d;
  int n, none, a, b;
  if (!cached_mode(bytes[1], true, s, n, a) || !cached_mode(bytes[2 + n], false, d, none, b)) return false;
  // An immediate longer than the operand keeps its handler (its value counts
  // whole): a decoded one always fits, which the routines rely on.
  if (n > kBytes<Size>) return false;
  const cpu68_DecodedRun run = sup ? binary_cached_run<Size, Op, true>(s, d) : binary_cached_run<Size, Op, false>(s, d);
  if (run == nullptr) return false;
  e.A = static_cast<uint8_t>(a);
  e.B = static_cast<uint8_t>(b);
  if (n > 0) {
    e.Value = static_cast<int64_t>(mmu_detail::load_be(bytes + 2, n));
  } else {
    e.Value = static_cast<int64_t>(static_cast<uint64_t>(int64_t{static_cast<int32_t>(bytes[1] << 28) >> 28}) & kMask<Size>);
  }
  set_decoded(e, run, 3 + n);
  return true;
}

}  // namespace cpu68

// The decoders of one operation in its four sizes, in binding order.
#define CPU68_BINARY_DECODERS(...)                                                                 \
  {                                                                                               \
    cpu68::binary_decoder<SIZE_B, __VA_ARGS__>, cpu68::binary_decoder<SIZE_W, __VA_ARGS__>,      \
        cpu68::binary_decoder<SIZE_L, __VA_ARGS__>, cpu68::binary_decoder<SIZE_X, __VA_ARGS__> \
  }
