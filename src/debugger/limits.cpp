// The instruction and time limits of scripted runs.
#include <chrono>
#include <thread>

#include "cpu/cpu.h"
#include "events/pending.h"
#include "debugger/debugger_state.h"
#include "utilities/log.h"

void dbg_SetInstructionLimit(int64_t n, void (*onLimit)()) {
  dbg_Globals& d = dbg_Global;
  if (onLimit) d.OnLimit.store(onLimit, std::memory_order_relaxed);
  d.Executed.store(0, std::memory_order_relaxed);
  d.InstructionLimit.store(n > 0 ? n : 0, std::memory_order_relaxed);
  dbg_Arm();
}

void dbg_SetTimeLimit(double seconds, void (*onLimit)()) {
  dbg_Globals& d = dbg_Global;
  if (onLimit) d.OnLimit.store(onLimit, std::memory_order_relaxed);
  dbg_Arm();
  const uint64_t generation = d.TimerGeneration.load(std::memory_order_relaxed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds > 0 ? seconds : 0);
  // Detached: it only sleeps, and a reset since makes it do nothing. All it
  // does happens under the lock, so that a reset is wholly before or after.
  std::thread([generation, deadline] {
    std::this_thread::sleep_until(deadline);
    dbg_Globals& g = dbg_Global;
    std::lock_guard guard(g.Lock);
    if (g.TimerGeneration.load(std::memory_order_relaxed) != generation) return;
    int none = static_cast<int>(dbg_Limit::None);
    const bool first = g.Reached.compare_exchange_strong(none, static_cast<int>(dbg_Limit::Time));
    g.TimeUp.store(true, std::memory_order_relaxed);
    g.Checks.store(true, std::memory_order_relaxed);
    cpu68_PendingBits.fetch_or(CPU68_PENDING_DEBUG, std::memory_order_relaxed);
    logline("dbg_SetTimeLimit", "time is up, core 0 stopped");
    const bool running = (cpu68_GetRegister(0, REG_SR) & SR_R) != 0;
    // The caller's stop before the core stops: it queues its "Stop" first, so
    // a run that ends here finds the item and drops it, and the item cannot
    // arrive late and cut what the next line prints.
    if (auto on = g.OnLimit.load(std::memory_order_relaxed); first && on) on();
    if (running) dbg_RecordStop(dbg_StopOf(dbg_Reason::Limit));
    cpu68_StopCore(0);
  }).detach();
}

dbg_Limit dbg_LimitReached() { return static_cast<dbg_Limit>(dbg_Global.Reached.load(std::memory_order_relaxed)); }
