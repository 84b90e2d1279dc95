// Continue, the steps and pause: each run starts with no reason recorded and
// ends with the first reason a hook recorded, or with why the run loop ended.
#include "cpu/cpu.h"
#include "cpu/step_trace.h"
#include "debugger/debugger_state.h"

namespace {

void begin() {
  std::lock_guard guard(dbg_Global.Lock);
  dbg_Global.Stop = dbg_Stop{};
  dbg_Global.PauseRequested.store(false, std::memory_order_relaxed);
}

// The stop of the run just ended; otherwise Pause when one was asked for,
// and otherwise the given reason (Ended for a run, Step for a step).
dbg_Stop finish(dbg_Reason otherwise) {
  std::lock_guard guard(dbg_Global.Lock);
  dbg_Stop stop = dbg_Global.Stop;
  if (stop.Reason == dbg_Reason::None)
    stop.Reason = dbg_Global.PauseRequested.load(std::memory_order_relaxed) ? dbg_Reason::Pause : otherwise;
  stop.Pc = cpu68_GetRegister(0, REG_PC);
  dbg_Global.Stop = dbg_Stop{};
  return stop;
}

// The call depth after a run or step changed the JSR/RTS level by change;
// below 0 the session's routine has returned, and counting ends.
void follow(int64_t depth, int64_t change) {
  if (depth < 0) return;
  const int64_t now = depth + change;
  dbg_Global.CallDepth.store(now < 0 ? -1 : now, std::memory_order_relaxed);
  if (now < 0) dbg_Arm();
}

// One instruction with the hooks told that core 0 is executing.
void single_step() {
  dbg_Globals& d = dbg_Global;
  const int64_t depth = d.CallDepth.load(std::memory_order_relaxed);
  const int64_t level = cpu68_GetRegister(0, REG_LEVEL);
  d.Stepping.store(true, std::memory_order_relaxed);
  cpu68_Step();
  d.Stepping.store(false, std::memory_order_relaxed);
  const int64_t change = cpu68_GetRegister(0, REG_LEVEL) - level;
  if (depth >= 0 && depth + change < 0) {
    std::lock_guard guard(d.Lock);
    dbg_RecordStop(dbg_StopOf(dbg_Reason::Returned, cpu68_GetRegister(0, REG_PC)));
  }
  follow(depth, change);
}

// Core 0's run loop with the call depth kept: the loop starts at level 1,
// so the session's routine has returned once the level falls below 1 - depth.
void run_core() {
  dbg_Globals& d = dbg_Global;
  const int64_t depth = d.CallDepth.load(std::memory_order_relaxed);
  if (depth >= 0) d.EndLevel.store(1 - depth, std::memory_order_relaxed);
  cpu68_Run(0);
  follow(depth, cpu68_GetRegister(0, REG_LEVEL) - 1);
}

// Runs until the routine entered at the run's start returns: the run loop
// starts at level 1, and its RTS takes it to 0.
void run_until_return() {
  dbg_Global.StepOutLevel.store(1, std::memory_order_relaxed);
  dbg_Arm();
  run_core();
  dbg_Global.StepOutLevel.store(0, std::memory_order_relaxed);
  dbg_Arm();
}

bool stopped() {
  std::lock_guard guard(dbg_Global.Lock);
  return dbg_Global.Stop.Reason != dbg_Reason::None;
}

}  // namespace

dbg_Stop dbg_Continue() {
  dbg_Arm();
  begin();
  run_core();
  return finish(dbg_Reason::Ended);
}

dbg_Stop dbg_StepInto() {
  dbg_Arm();
  begin();
  single_step();
  return finish(dbg_Reason::Step);
}

dbg_Stop dbg_StepOver() {
  dbg_Arm();
  begin();
  // A JSR or BSR is the instruction that raises the JSR/RTS level.
  const int64_t level = cpu68_GetRegister(0, REG_LEVEL);
  single_step();
  const bool called = cpu68_GetRegister(0, REG_LEVEL) > level;
  cpu68_SetRegister(0, REG_LEVEL, level);
  if (called && !stopped() && !dbg_Global.PauseRequested.load(std::memory_order_relaxed)) {
    run_until_return();
    cpu68_SetRegister(0, REG_LEVEL, level);
  }
  return finish(dbg_Reason::Step);
}

dbg_Stop dbg_StepOut() {
  dbg_Arm();
  begin();
  const int64_t level = cpu68_GetRegister(0, REG_LEVEL);
  run_until_return();
  const bool returned = cpu68_GetRegister(0, REG_LEVEL) < 1;
  cpu68_SetRegister(0, REG_LEVEL, level);
  return finish(returned ? dbg_Reason::Step : dbg_Reason::Ended);
}

dbg_Stop dbg_TakeStop() {
  std::lock_guard guard(dbg_Global.Lock);
  dbg_Stop stop = dbg_Global.Stop;
  dbg_Global.Stop = dbg_Stop{};
  if (stop.Reason == dbg_Reason::None && dbg_Global.PauseRequested.exchange(false, std::memory_order_relaxed))
    stop.Reason = dbg_Reason::Pause;
  if (stop.Reason != dbg_Reason::None) stop.Pc = cpu68_GetRegister(0, REG_PC);
  return stop;
}

void dbg_Pause() {
  dbg_Global.PauseRequested.store(true, std::memory_order_relaxed);
  cpu68_StopCore(0);
}

void dbg_SetCallDepth(int64_t depth) {
  dbg_Global.CallDepth.store(depth < 0 ? -1 : depth, std::memory_order_relaxed);
  dbg_Arm();
}

int64_t dbg_CallDepth() { return dbg_Global.CallDepth.load(std::memory_order_relaxed); }
