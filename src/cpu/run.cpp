#include <algorithm>
#include <atomic>
#include <string>

#include "cpu/core0.h"
#include "cpu/decode_cache.h"
#include "cpu/cpu.h"
#include "memory/mmu.h"
#include "utilities/log.h"

namespace {

const char* const kCoreNames[CPU68_CORES] = {"_Core00", "_Core01", "_Core02", "_Core03"};

// One loop per core, so that the register file and the handler table are at
// constant addresses. Per instruction: fetch (one translation for the whole
// instruction, kept while the PC stays in its page: cpu/core0.h), count, one
// indirect call, two flag tests; the event queues are touched only when their
// flag is set.
// One instruction through the handler table, as every core runs it.
template <int Core>
CPU68_INLINE void run_one(cpu68_Handler* const table, int64_t sr) {
  const int64_t pc = cpu68_Load(Core, REG_PC);
  cpu68_Store(Core, REG_INSTRUCTION, pc);
  cpu68_Store(Core, REG_PC, pc + 2);
  // Only core 0's handlers read further bytes, so only it opens the
  // instruction window; the others fetch the bare word. The privilege
  // comes from the SR read at the end of the previous round.
  const uint8_t* p;
  if (Core == 0 && cpu68::open_window(pc, sr, p)) [[likely]] {
    const size_t command = p[0];
    cpu68_Store(Core, REG_OPERAND, p[1]);
    cpu68_Count(command);
    table[command]();
  } else {
    const int64_t word = mmu_GetWord(pc, (sr & SR_S) != 0);
    cpu68_Store(Core, REG_OPERAND, word & 0xFF);
    if (word >= 0) {
      cpu68_Count(static_cast<int>(word >> 8));
      table[word >> 8]();
    } else {
      // Whatever the memory error, a failed fetch is an illegal instruction.
      cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, Core);
    }
  }
}

// Clears R (and bit 63) in SR in one atomic step: another thread may be
// running the core, and a load and a store could undo the core's own write.
void clear_running(int core) {
  constexpr int64_t stop = SR_R | static_cast<int64_t>(uint64_t{1} << 63);
  cpu68_RegisterFile[core][REG_SR].fetch_and(~stop, std::memory_order_relaxed);
}

int64_t start_loop(int core) {
  if (core == 0) cpu68_ForgetStop();
  logline("cpu68_Run", std::string(kCoreNames[core]) + " started");
  cpu68_Store(core, REG_LEVEL, 1);
  cpu68_Store(core, REG_EXCEPTION, 0);
  int64_t sr = cpu68_Load(core, REG_SR) | SR_R;
  cpu68_Store(core, REG_SR, sr);
  return sr;
}

void end_loop(int core) {
  logline("cpu68_Run", std::string(kCoreNames[core]) + " stopped on Running-Flag cleared");
}

// One loop per core, so that the register file and the handler table are at
// constant addresses. Per instruction: fetch (one translation for the whole
// instruction, kept while the PC stays in its page: cpu/core0.h), count, one
// indirect call, two flag tests; the event queues are touched only when their
// flag is set.
template <int Core, bool Bounded = false>
int64_t run_loop(int64_t most = 0) {
  int64_t sr = start_loop(Core);
  cpu68_Handler* const table = cpu68_HandlerTable[Core];
  if (Core == 0) cpu68_CloseWindow();
  int64_t count = 0;
  do {
    run_one<Core>(table, sr);
    cpu68_ServeEventsBetween<Core>();
    ++count;
    sr = cpu68_Load(Core, REG_SR);
  } while ((sr & SR_R) && (!Bounded || count < most));
  if (Core == 0) cpu68_CloseWindow();
  end_loop(Core);
  return count;
}

// A block that loops on itself runs again without a lookup; the checks made
// between blocks (events, the running flag, the key and the bytes, so
// another thread's store or page-table change) wait at most this many passes,
// CPU68_BLOCK_ENTRIES instructions each. Its own stores over its bytes end
// the block at once.
constexpr int64_t kPassesUnchecked = 16;
// The limit of a block that runs as a whole (nothing is pending).
constexpr int kWholeBlock = CPU68_BLOCK_ENTRIES + 1;

CPU68_INLINE bool still_runs(const cpu68_Block& b, int64_t sr) {
  constexpr uint8_t checks = cpu68_PendingBetween(0);
  return (cpu68_PendingBits.load(std::memory_order_relaxed) & checks) == 0 && (cpu68_Load(0, REG_SR) & SR_R) != 0 &&
         b.Key == cpu68::block_key(sr) && cpu68::same_bytes(b);
}

// The end of a block's chain stopped by one of its entries (refused, cut
// or left): the statistics of the entries before it (and of it, when it was
// done), the instruction registers and the PC, and a refused instruction
// through its handler. Answers how many instructions ran.
[[gnu::noinline]] int64_t stopped_at(const cpu68_Block& b, int r, int64_t sr) {
  const cpu68_Decoded* const first = b.Entries;
  const cpu68_Decoded& s = *cpu68_Stopped;
  const cpu68_Decoded* const upto = &s + (r != CPU68_DECODED_REFUSED);
  for (const cpu68_Decoded* e = first; e != upto; ++e) cpu68_Count(e->Command);
  const int64_t ran = upto - first;
  if (r == CPU68_DECODED_REFUSED) {
    cpu68_Store(0, REG_PC, s.Address);
    run_one<0>(cpu68_HandlerTable[0], sr);
    return ran + 1;
  }
  cpu68_Store(0, REG_INSTRUCTION, s.Address);
  cpu68_Store(0, REG_OPERAND, s.Operand);
  if (r == CPU68_DECODED_CUT) cpu68_Store(0, REG_PC, s.Address + s.Length);  // (a branch taken set it)
  return ran;
}

// The statistics of passes whole passes of a block's first n entries.
CPU68_INLINE void count_passes(const cpu68_Block& b, int n, int64_t passes) {
  for (const cpu68_Decoded *e = b.Entries, *end = b.Entries + n; e != end; ++e) cpu68_Statistics[e->Command] += passes;
}

// What the run loop writes after the last of a block's first n entries ran
// (its whole chain: the block's last branch set the PC).
CPU68_INLINE void after_entries(const cpu68_Block& b, int n) {
  const cpu68_Decoded& last = b.Entries[n - 1];
  cpu68_Store(0, REG_INSTRUCTION, last.Address);
  cpu68_Store(0, REG_OPERAND, last.Operand);
  if (n < b.Count || !b.EndsInBranch) cpu68_Store(0, REG_PC, last.Address + last.Length);
}

// The passes of a block whose last branch leads back to its first
// instruction: again while it does, nothing stopped a pass and the checks
// between blocks (every kPassesUnchecked passes) allow. Answers the whole
// passes, with r the result of the last chain. Apart from run_block, so
// that nothing of it lives in registers across the calls. most: the
// passes a bounded run may still make (Bounded only).
template <bool Bounded>
[[gnu::noinline]] int64_t run_passes(const cpu68_Block& b, int64_t sr, int& r, int64_t most) {
  const cpu68_Decoded* const first = b.Entries;
  const int64_t address = b.Address;
  int64_t passes = 0;
  for (;;) {
    r = first->Run(*first, cpu68_Load(0, REG_SR));
    if (r != CPU68_DECODED_DONE) [[unlikely]]
      break;
    ++passes;
    if (cpu68_Load(0, REG_PC) != address) break;
    if (Bounded && passes >= most) break;
    if (passes % kPassesUnchecked == 0 && !still_runs(b, sr)) break;
  }
  return passes;
}

// A block run with something pending: at most limit of its instructions,
// its chain stopped after them by the ending entry put in for the time.
[[gnu::noinline]] int64_t run_limited(cpu68_Block& b, int limit, int64_t sr) {
  const int n = limit < b.Count ? limit : b.Count;
  cpu68_Decoded* const first = b.Entries;
  const cpu68_DecodedRun ending = first[n].Run;
  first[n].Run = first[b.Count].Run;
  const int r = first->Run(*first, cpu68_Load(0, REG_SR));
  first[n].Run = ending;
  if (r != CPU68_DECODED_DONE) return stopped_at(b, r, sr);
  count_passes(b, n, 1);
  after_entries(b, n);
  if (n < b.Count || !b.Tail || limit <= n) return n;
  run_one<0>(cpu68_HandlerTable[0], sr);
  return n + 1;
}

// Runs block b from its first instruction: at most limit instructions (with
// kWholeBlock, nothing pending, all of them and the passes of a loop on
// itself), the decoded ones and then the tail through its handler. Answers
// how many instructions ran.
template <bool Bounded>
CPU68_INLINE int64_t run_block(cpu68_Block& b, int limit, cpu68_Handler* const table, int64_t sr, int64_t most) {
  if (b.Count == 0) {
    run_one<0>(table, sr);
    return 1;
  }
  cpu68_RunningCode = b.Host;
  cpu68_RunningLength = b.Length;
  if (limit < b.Count + (b.Tail ? 1 : 0)) [[unlikely]]
    return run_limited(b, limit, sr);
  int64_t passes = 1;
  int r;
  if (b.Loops && limit == kWholeBlock) {
    passes = run_passes<Bounded>(b, sr, r, Bounded ? most / b.Count : 0);
  } else {
    const cpu68_Decoded* const first = b.Entries;
    r = first->Run(*first, cpu68_Load(0, REG_SR));
    if (r != CPU68_DECODED_DONE) [[unlikely]]
      passes = 0;
  }
  if (passes > 0) count_passes(b, b.Count, passes);
  int64_t ran = passes * b.Count;
  if (r != CPU68_DECODED_DONE) [[unlikely]]
    return ran + stopped_at(b, r, sr);
  after_entries(b, b.Count);
  if (b.Tail) {
    run_one<0>(table, sr);
    ++ran;
  }
  return ran;
}

// Core 0's loop through the decode cache (cpu/decode_cache.h): a block of
// decoded instructions at a time, its tail and any instruction its entry
// refuses through the handler as in run_loop. Events, breakpoints and the
// running flag are served between blocks, so a block's instructions run
// without a check (at most CPU68_BLOCK_ENTRIES + 1 of them); with a step or a
// limit set a block runs one instruction at a time, with breakpoints only up
// to an address the filter names.
template <bool Bounded>
int64_t run_cached_loop(int64_t most) {
  int64_t sr = start_loop(0);
  cpu68_Handler* const table = cpu68_HandlerTable[0];
  cpu68_CloseWindow();
  cpu68_ResetDecodeCache();
  constexpr uint8_t checks = cpu68_PendingBetween(0);
  int64_t count = 0;
  do {
    const int64_t pc = cpu68_Load(0, REG_PC);
    cpu68_Block& b = cpu68::block_slot(pc);
    // An instruction without a decoded form at the head of its block only
    // runs through its handler, which reads it anew: nothing to check.
    if (b.Address == pc && b.Count == 0) {
      run_one<0>(table, sr);
      ++count;
      cpu68_ServeEventsBetween<0>();
      sr = cpu68_Load(0, REG_SR);
      continue;
    }
    cpu68::check_block(b, pc, sr);
    int limit = kWholeBlock;
    if (const uint8_t bits = cpu68_PendingBits.load(std::memory_order_relaxed) & checks) [[unlikely]]
      limit = bits == CPU68_PENDING_BREAKPOINTS ? cpu68_BreakRun(b) : 1;
    // Near its bound a bounded run takes what is left (a whole block may still
    // loop: run_passes keeps to the bound).
    if (Bounded && most - count < kWholeBlock) limit = static_cast<int>(std::min<int64_t>(limit, most - count));
    count += run_block<Bounded>(b, limit, table, sr, most - count);
    cpu68_ServeEventsBetween<0>();
    sr = cpu68_Load(0, REG_SR);
  } while ((sr & SR_R) && (!Bounded || count < most));
  cpu68_CloseWindow();
  end_loop(0);
  return count;
}

}  // namespace

void cpu68_ServePendingEvents(bool debug) {
  if (debug && (cpu68_PendingBits.load(std::memory_order_relaxed) & CPU68_PENDING_STOP)) [[unlikely]] {
    cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~CPU68_PENDING_STOP), std::memory_order_relaxed);
    clear_running(0);
  }
  const uint8_t bits = cpu68_PendingBits.load(std::memory_order_relaxed);
  auto hook = debug && (bits & (CPU68_PENDING_DEBUG | CPU68_PENDING_BREAKPOINTS)) ? cpu68_DebugHook.load(std::memory_order_relaxed) : nullptr;
  if (bits & (CPU68_PENDING_MENU | CPU68_PENDING_MOUSE)) [[unlikely]] {
    if (hook) hook();
    if (cpu68_EventHook) cpu68_EventHook(cpu68_MenuHandler);
    return;
  }
  // With a step or a limit set this runs after every instruction: a tail call.
  if (hook) hook();
}

int64_t cpu68_Run(int64_t core) {
  switch (core) {
    case 0: return cpu68_DecodeCacheOn() ? run_cached_loop<false>(0) : run_loop<0>();
    case 1: return run_loop<1>();
    case 2: return run_loop<2>();
    case 3: return run_loop<3>();
    default: return -1;
  }
}

int64_t cpu68_RunFor(int64_t most) {
  if (most <= 0) return 0;
  return cpu68_DecodeCacheOn() ? run_cached_loop<true>(most) : run_loop<0, true>(most);
}

void cpu68_StopCore(int core) {
  clear_running(core);
  // Core 0 writes its flags by a load and a store that could still undo
  // this: it clears the flag again itself at the next instruction boundary.
  if (core == 0) cpu68_PendingBits.fetch_or(CPU68_PENDING_STOP, std::memory_order_relaxed);
}

void cpu68_StopAllCores() {
  for (int core = 0; core < CPU68_CORES; ++core) cpu68_StopCore(core);
}
