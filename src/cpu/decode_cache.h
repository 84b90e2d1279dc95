// Core 0's decode cache: runs of instructions decoded once and run from
// their decoded form while their bytes and translation stay the same.
//
// A block starts at one instruction address and holds the instructions that
// follow it in one page up to a branch always taken or a branch back, an
// instruction without a decoded form (the block's tail, run through its
// handler) or a size bound; a forward branch taken leaves the block where
// it stands. It
// belongs to one generation of the page table and one privilege (the key,
// as the instruction window forms it) and holds the host address of its
// bytes with a copy of them. Before a block runs, the run loop compares the
// key with the current one and the copy with the bytes in memory: a
// page-table change from any thread moves the generation on, and any store
// over the block (a guest store of any core, the monitor, a load, a block
// move, a file service) changes the bytes, so either makes it decode again.
// A store of the block's own instructions into its bytes ends the block
// after that store. No writer needs to know of the cache.
//
// The routine of an entry is specialised for the instruction's operands by
// the decoder of the binding that the opcode map names for its command
// (cpu/bindings.h). It either does the instruction's work exactly as the
// handler would (registers, memory, flags; a branch also sets the PC) and
// goes on to the next entry of its block (a tail call: a block runs from
// entry to entry until the entry after its last answers
// CPU68_DECODED_DONE), or stops there: CPU68_DECODED_REFUSED when it changed
// nothing and its handler must run the instruction, CPU68_DECODED_CUT when
// it was done and stored into its own block's bytes; cpu68_Stopped is the
// entry that stopped. What the run loop writes for every instruction (the
// PC, the instruction registers and the statistics) the block loop writes
// when the block ends, for the instructions that ran: only the instruction
// boundary shows them.
#pragma once

#include <cstdint>
#include <cstring>

#include "cpu/bindings.h"
#include "cpu/core0.h"

enum : int {
  CPU68_DECODED_DONE = 0,     // the block ran to its end
  CPU68_DECODED_REFUSED = 1,  // nothing changed: the handler runs the instruction
  CPU68_DECODED_CUT = 2,      // done, and it stored into its own block's bytes
  CPU68_DECODED_LEFT = 3,     // done: a branch inside the block was taken (the PC is set)
};

struct cpu68_Decoded;
// sr: the status register as the instructions before left it. A block's
// routines pass it on among themselves and the entry that ends the block
// writes its flags back (cpu68::end_block), so that an instruction reads and
// writes no SR in memory.
using cpu68_DecodedRun = int (*)(const cpu68_Decoded& entry, int64_t sr);

struct cpu68_Decoded {
  cpu68_DecodedRun Run = nullptr;
  // A branch's form as the last entry of its block: taken or not, it goes
  // on to the block's end (the PC set either way). Null for others.
  cpu68_DecodedRun Ending = nullptr;
  int64_t Value = 0;    // an immediate or a displacement
  int64_t Address = 0;  // of the instruction
  uint16_t Command = 0;
  uint8_t Operand = 0;  // the instruction word's operand byte
  uint8_t Length = 0;
  uint8_t A = 0, B = 0;  // register numbers, a condition
  bool Branch = false;   // may set the PC itself
  bool Always = false;   // a branch always taken: nothing after it in its block
};

constexpr int CPU68_BLOCK_ENTRIES = 12;
constexpr int CPU68_BLOCK_WORDS = 8;  // the byte copy: at most 64 bytes
constexpr int CPU68_BLOCKS = 512;

struct cpu68_Block {
  int64_t Address = -1;
  uint64_t Key = ~uint64_t{0};  // no generation reaches it: an empty block
  // The decoded instructions' bytes: where they are, how many, and a copy
  // as little-endian words, the last one masked to what is left.
  const uint8_t* Host = nullptr;
  uint32_t Length = 0;
  uint8_t Words = 0;
  uint8_t Count = 0;  // decoded entries
  bool Tail = false;  // the instruction after them runs through its handler
  bool Loops = false;  // its last entry is a branch back to its first instruction
  bool EndsInBranch = false;  // its last entry is a branch (which sets the PC)
  // How many instructions may run before one the breakpoint filter names,
  // as the filter of version FilterVersion answered (0: not asked yet).
  uint8_t BreakRun = 0;
  uint32_t FilterVersion = 0;
  uint64_t LastMask = 0;
  uint64_t Copy[CPU68_BLOCK_WORDS] = {};
  // The decoded instructions and after them the entry that ends the block.
  cpu68_Decoded Entries[CPU68_BLOCK_ENTRIES + 1];
};

extern cpu68_Block cpu68_Blocks[CPU68_BLOCKS];

// The host bytes of the block that is running, for the stores of decoded
// routines to see whether they hit it.
extern const uint8_t* cpu68_RunningCode;
extern uint64_t cpu68_RunningLength;
// The entry that stopped its block (CPU68_DECODED_REFUSED, CPU68_DECODED_CUT).
extern const cpu68_Decoded* cpu68_Stopped;

// Whether core 0's run loop uses the cache (the default) or the reference
// loop that decodes every instruction each time it runs it.
void cpu68_SetDecodeCache(bool on);
bool cpu68_DecodeCacheOn();
// Forgets every block (each run starts with an empty cache).
void cpu68_ResetDecodeCache();
// Decodes the block at pc (out of line: the miss).
void cpu68_FillBlock(int64_t pc, int64_t sr, cpu68_Block& block);
// How many of block's instructions run before the first one after its
// first that the breakpoint filter names (the filter's version noted).
int cpu68_BreakRun(cpu68_Block& block);

namespace cpu68 {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the byte copy of a block is little-endian loads");

CPU68_INLINE uint64_t load_bytes(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Whether the block's bytes are still those it was decoded from: its full
// words, then the last one masked.
CPU68_INLINE bool same_bytes(const cpu68_Block& b) {
  const int words = b.Words;
  if (words == 0) return true;
  const uint8_t* const h = b.Host;
  const uint64_t* const c = b.Copy;
  uint64_t diff = (load_bytes(h + 8 * (words - 1)) & b.LastMask) ^ c[words - 1];
  static_assert(CPU68_BLOCK_WORDS == 8);
  switch (words) {
    case 8: diff |= load_bytes(h + 48) ^ c[6]; [[fallthrough]];
    case 7: diff |= load_bytes(h + 40) ^ c[5]; [[fallthrough]];
    case 6: diff |= load_bytes(h + 32) ^ c[4]; [[fallthrough]];
    case 5: diff |= load_bytes(h + 24) ^ c[3]; [[fallthrough]];
    case 4: diff |= load_bytes(h + 16) ^ c[2]; [[fallthrough]];
    case 3: diff |= load_bytes(h + 8) ^ c[1]; [[fallthrough]];
    case 2: diff |= load_bytes(h) ^ c[0]; [[fallthrough]];
    default: break;
  }
  return diff == 0;
}

CPU68_INLINE uint64_t block_key(int64_t sr) {
  return mmu_Generation.load(std::memory_order_acquire) | static_cast<uint32_t>(sr & SR_S);
}

// The place of the block for pc.
CPU68_INLINE cpu68_Block& block_slot(int64_t pc) {
  const uint64_t u = static_cast<uint64_t>(pc);
  return cpu68_Blocks[(u ^ (u >> 9)) & (CPU68_BLOCKS - 1)];
}

// Makes b the block for pc that can run now, decoded again if it is not.
CPU68_INLINE void check_block(cpu68_Block& b, int64_t pc, int64_t sr) {
  if (b.Address == pc && b.Key == block_key(sr) && same_bytes(b)) [[likely]]
    return;
  cpu68_FillBlock(pc, sr, b);
}

// Whether a store of Bytes at host address p reaches the running block's
// bytes.
template <int Bytes>
CPU68_INLINE bool hits_running_code(const uint8_t* p) {
  return static_cast<uint64_t>(p + Bytes - 1 - cpu68_RunningCode) < cpu68_RunningLength + Bytes - 1;
}

// Writes the flags a block's instructions left in sr (its only bits they
// change) into SR, keeping the rest as it is now: another thread may have
// cleared the running flag meanwhile.
CPU68_INLINE void put_flags(int64_t sr) {
  constexpr int64_t flags = SR_N | SR_Z | SR_V | SR_C;
  cpu68_Store(0, REG_SR, (cpu68_Load(0, REG_SR) & ~flags) | (sr & flags));
}

// The end of a routine that did its instruction: on to the next entry.
CPU68_INLINE int next(const cpu68_Decoded& e, int64_t sr) {
  const cpu68_Decoded& n = (&e)[1];
  return n.Run(n, sr);
}
// The end of a chain at entry e (CPU68_DECODED_REFUSED, _CUT or _LEFT).
CPU68_INLINE int stop_at(const cpu68_Decoded& e, int64_t sr, int result) {
  put_flags(sr);
  cpu68_Stopped = &e;
  return result;
}
// The end of one that changed nothing: its handler runs the instruction.
CPU68_INLINE int refuse(const cpu68_Decoded& e, int64_t sr) { return stop_at(e, sr, CPU68_DECODED_REFUSED); }
// The end of a store: on to the next entry unless it changed the block's
// bytes (from host address p on), which ends the block after it.
template <int Bytes>
CPU68_INLINE int next_after_store(const cpu68_Decoded& e, int64_t sr, const uint8_t* p) {
  if (hits_running_code<Bytes>(p)) [[unlikely]]
    return stop_at(e, sr, CPU68_DECODED_CUT);
  return next(e, sr);
}
// The end of a branch taken inside its block.
CPU68_INLINE int leave(const cpu68_Decoded& e, int64_t sr) { return stop_at(e, sr, CPU68_DECODED_LEFT); }

// Entry fields for a specialised routine of length bytes.
inline void set_decoded(cpu68_Decoded& e, cpu68_DecodedRun run, int length) {
  e.Run = run;
  e.Length = static_cast<uint8_t>(length);
}
// The same for a branch to e.Value: its form inside a block and as the
// block's last entry, and whether it is always taken.
inline void set_branch(cpu68_Decoded& e, cpu68_DecodedRun inside, cpu68_DecodedRun ending, int length, bool always) {
  set_decoded(e, inside, length);
  e.Ending = ending;
  e.Branch = true;
  e.Always = always;
}

}  // namespace cpu68
