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
template <int Core>
int64_t run_loop() {
  int64_t sr = start_loop(Core);
  cpu68_Handler* const table = cpu68_HandlerTable[Core];
  if (Core == 0) cpu68_CloseWindow();
  int64_t count = 0;
  do {
    run_one<Core>(table, sr);
    cpu68_ServeEventsBetween<Core>();
    ++count;
    sr = cpu68_Load(Core, REG_SR);
  } while (sr & SR_R);
  if (Core == 0) cpu68_CloseWindow();
  end_loop(Core);
  return count;
}

// Core 0's loop through the decode cache (cpu/decode_cache.h): an
// instruction with a specialised entry runs from it; every other one, and
// one its entry refuses, runs through the handler as in run_loop. Events,
// breakpoints and the running flag are served after every instruction.
int64_t run_cached_loop() {
  int64_t sr = start_loop(0);
  cpu68_Handler* const table = cpu68_HandlerTable[0];
  cpu68_CloseWindow();
  cpu68_ResetDecodeCache();
  int64_t count = 0;
  do {
    const int64_t pc = cpu68_Load(0, REG_PC);
    const cpu68_Decoded* e = cpu68::decoded(pc, sr);
    if (e == nullptr || !e->Run(*e, pc)) [[unlikely]]
      run_one<0>(table, sr);
    cpu68_ServeEventsBetween<0>();
    ++count;
    sr = cpu68_Load(0, REG_SR);
  } while (sr & SR_R);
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
    case 0: return cpu68_DecodeCacheOn() ? run_cached_loop() : run_loop<0>();
    case 1: return run_loop<1>();
    case 2: return run_loop<2>();
    case 3: return run_loop<3>();
    default: return -1;
  }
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
