// Core 0's decode cache: instructions decoded once and run from their
// decoded form while their bytes and translation stay the same.
//
// An entry belongs to one instruction address, one generation of the page
// table and one privilege (the key, as the instruction window forms it),
// and holds the host address of the instruction's bytes with a copy of them.
// Before an entry runs, the run loop compares the key with the current one
// and the copy with the bytes in memory: a page-table change from any thread
// moves the generation on, and any store over the instruction (a guest store
// of any core, the monitor, a load, a block move, a file service) changes the
// bytes, so either makes the entry decode again. No writer needs to know of
// the cache.
//
// The routine of an entry is specialised for the instruction's operands by
// the decoder of the binding that the opcode map names for its command
// (cpu/bindings.h). It either finishes the instruction exactly as the
// handler and the run loop would (registers, memory, flags, PC, the
// instruction registers and the statistics: finished()) or changes nothing
// and answers false; the run loop then runs the instruction through the handler. An
// instruction without a specialised form keeps an entry without a routine,
// so that it is not decoded again and again.
#pragma once

#include <cstdint>
#include <cstring>

#include "cpu/bindings.h"
#include "cpu/core0.h"

struct cpu68_Decoded;
using cpu68_DecodedRun = bool (*)(const cpu68_Decoded& entry, int64_t pc);

// The bytes behind an entry that has none of its own: readable zeros.
inline constexpr uint8_t cpu68_NoBytes[16] = {};

struct cpu68_Decoded {
  int64_t Address = -1;
  uint64_t Key = ~uint64_t{0};  // no generation reaches it: an empty entry

  // The instruction's bytes: where they are, and the first eight of them as
  // one little-endian load masked to the instruction's length.
  const uint8_t* Host = cpu68_NoBytes;
  uint64_t Bytes = 0;
  uint64_t Mask = 0;
  cpu68_DecodedRun Run = nullptr;
  int64_t Value = 0;  // an immediate or a displacement
  uint16_t Command = 0;
  uint8_t Operand = 0;  // the instruction word's operand byte
  uint8_t Length = 0;
  uint8_t A = 0, B = 0;  // register numbers, a condition
};

constexpr int CPU68_DECODE_CACHE_ENTRIES = 1024;
extern cpu68_Decoded cpu68_DecodeCache[CPU68_DECODE_CACHE_ENTRIES];

// Whether core 0's run loop uses the cache (the default) or the reference
// loop that decodes every instruction each time it runs it.
void cpu68_SetDecodeCache(bool on);
bool cpu68_DecodeCacheOn();
// Forgets every entry (each run starts with an empty cache).
void cpu68_ResetDecodeCache();
// Decodes the instruction at pc into entry (out of line: the miss).
void cpu68_FillDecoded(int64_t pc, int64_t sr, cpu68_Decoded& entry);

namespace cpu68 {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the byte copy of an entry is a little-endian load");

CPU68_INLINE uint64_t load_bytes(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The entry for pc that can run now, decoded again if it cannot; null when
// the instruction has no specialised form. Such an entry is kept without its
// bytes or key: the handler reads the instruction anew each time anyway, so
// it is exact whatever changed.
CPU68_INLINE const cpu68_Decoded* decoded(int64_t pc, int64_t sr) {
  cpu68_Decoded& e = cpu68_DecodeCache[static_cast<uint64_t>(pc) & (CPU68_DECODE_CACHE_ENTRIES - 1)];
  if (e.Address == pc) [[likely]] {
    if (e.Run == nullptr) return nullptr;
    const uint64_t key = mmu_Generation.load(std::memory_order_acquire) | static_cast<uint32_t>(sr & SR_S);
    if (e.Key == key && (load_bytes(e.Host) & e.Mask) == e.Bytes) [[likely]]
      return &e;
  }
  cpu68_FillDecoded(pc, sr, e);
  return e.Run != nullptr ? &e : nullptr;
}

// What the run loop writes for every instruction, written by a specialised
// routine that finished its instruction: the instruction's address and
// operand byte, and the count of its command.
CPU68_INLINE bool finished(const cpu68_Decoded& e, int64_t pc) {
  set_reg(REG_INSTRUCTION, pc);
  set_reg(REG_OPERAND, e.Operand);
  cpu68_Count(e.Command);
  return true;
}

// Entry fields for a specialised routine of length bytes.
inline void set_decoded(cpu68_Decoded& e, cpu68_DecodedRun run, int length) {
  e.Run = run;
  e.Length = static_cast<uint8_t>(length);
}

}  // namespace cpu68
