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

int64_t start_loop(int core) {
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
  constexpr uint8_t checks = CPU68_PENDING_MENU | CPU68_PENDING_MOUSE | CPU68_PENDING_DEBUG | CPU68_PENDING_BREAKPOINTS;
  return (cpu68_PendingBits.load(std::memory_order_relaxed) & checks) == 0 && (cpu68_Load(0, REG_SR) & SR_R) != 0 &&
         b.Key == cpu68::block_key(sr) && cpu68::same_bytes(b);
}

// The block's chain of entries from its first, again while it loops on
// itself: how many passes were done, and in r what ended the last one.
// Apart from run_block, so that nothing of it lives in registers across the
// calls.
// most: the passes a bounded run may still make (Bounded only).
template <bool Bounded>
[[gnu::noinline]] int64_t run_passes(const cpu68_Block& b, bool loops, int64_t sr, int& r, int64_t most) {
  const cpu68_Decoded* const first = b.Entries;
  r = first->Run(*first, cpu68_Load(0, REG_SR));
  if (r != CPU68_DECODED_DONE) [[unlikely]]
    return 0;
  int64_t passes = 1;
  if (loops) {
    const int64_t address = b.Address;
    while (cpu68_Load(0, REG_PC) == address) {
      if (Bounded && passes >= most) break;
      // The checks between blocks every kPassesUnchecked passes.
      if (passes % kPassesUnchecked == 0 && !still_runs(b, sr)) break;
      r = first->Run(*first, cpu68_Load(0, REG_SR));
      if (r != CPU68_DECODED_DONE) [[unlikely]]
        break;
      ++passes;
    }
  }
  return passes;
}

// Runs block b from its first instruction: at most limit instructions, the
// decoded ones (their chain stopped early by the ending entry put in for
// the time) and then the tail through its handler; a block whose branch
// leads back to its first instruction runs again (kPassesUnchecked).
// Answers how many instructions ran.
template <bool Bounded>
CPU68_INLINE int64_t run_block(cpu68_Block& b, int limit, cpu68_Handler* const table, int64_t sr, int64_t most) {
  const int n = limit < b.Count ? limit : b.Count;
  int64_t ran = 0;
  if (n > 0) {
    cpu68_Decoded* const first = b.Entries;
    cpu68_RunningCode = b.Host;
    cpu68_RunningLength = b.Length;
    const cpu68_DecodedRun ending = first[n].Run;
    first[n].Run = first[b.Count].Run;
    int r;
    const int64_t passes = run_passes<Bounded>(b, limit == kWholeBlock && b.Loops, sr, r, Bounded ? most / n : 0);
    first[n].Run = ending;
    // The instructions that ran: passes times the n, and of a pass cut
    // short those before the one that stopped it (and that one if it was done).
    const cpu68_Decoded* end = first + n;
    if (passes > 0)
      for (const cpu68_Decoded* e = first; e != end; ++e) cpu68_Statistics[e->Command] += passes;
    ran = passes * n;
    if (r != CPU68_DECODED_DONE) {
      end = cpu68_Stopped + (r == CPU68_DECODED_CUT ? 1 : 0);
      for (const cpu68_Decoded* e = first; e != end; ++e) cpu68_Count(e->Command);
      ran += end - first;
    }
    if (end != first) {
      const cpu68_Decoded& last = end[-1];
      cpu68_Store(0, REG_INSTRUCTION, last.Address);
      cpu68_Store(0, REG_OPERAND, last.Operand);
      if (!last.Branch) cpu68_Store(0, REG_PC, last.Address + last.Length);
    }
    if (r == CPU68_DECODED_REFUSED) {
      cpu68_Store(0, REG_PC, cpu68_Stopped->Address);
      run_one<0>(table, sr);
      return ran + 1;
    }
    if (r == CPU68_DECODED_CUT) return ran;
  }
  if (n == b.Count && b.Tail && limit > n) {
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
  constexpr uint8_t checks = CPU68_PENDING_MENU | CPU68_PENDING_MOUSE | CPU68_PENDING_DEBUG | CPU68_PENDING_BREAKPOINTS;
  int64_t count = 0;
  do {
    cpu68_Block& b = cpu68::block_at(cpu68_Load(0, REG_PC), sr);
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
  constexpr int64_t stop = SR_R | static_cast<int64_t>(uint64_t{1} << 63);
  // Another thread may be running the core: clear the bits in one atomic step
  // rather than by a load and a store that could undo the core's own write.
  cpu68_RegisterFile[core][REG_SR].fetch_and(~stop, std::memory_order_relaxed);
}

void cpu68_StopAllCores() {
  for (int core = 0; core < CPU68_CORES; ++core) cpu68_StopCore(core);
}
