/*
 * Keeps the debugger's global state and supplies the hooks that the processor calls after
 * instructions and on exceptions. Code that changes a setting updates dbg_Global and then calls
 * dbg_Arm, which works out the pending bits that let the run loop call in. dbg_AfterInstruction
 * looks at limits, the session's end and a step out before it looks at breakpoints. A stop found
 * on any of these paths goes through dbg_RecordStop, which notes the reason and stops core 0.
 */
#include "debugger/debugger_state.h"

#include "cpu/cpu.h"
#include "debugger/symbols.h"
#include "events/pending.h"
#include "memory/mmu.h"
#include "utilities/hex.h"

dbg_Globals dbg_Global;

// Works everything out from the current state, so it can be called after any change and as often
// as wanted. It takes Lock itself: callers let go of it first, as dbg_Reset does with its inner
// block.
void dbg_Arm() {
  dbg_Globals& d = dbg_Global;
  cpu68_DebugHook.store(dbg_AfterInstruction, std::memory_order_relaxed);
  cpu68_ExceptionHook.store(dbg_OnException, std::memory_order_relaxed);
  mmu_WatchHook.store(dbg_OnAccess, std::memory_order_relaxed);
  // Under the lock, so that the time limit's thread cannot set the bit
  // between the look at the flags and the store.
  std::lock_guard guard(d.Lock);
  // Breakpoints alone let the run loop call in only where the filter may
  // hold one; a step out or a limit needs every instruction.
  const bool checks = d.StepOutLevel.load(std::memory_order_relaxed) > 0 ||
                      d.CallDepth.load(std::memory_order_relaxed) >= 0 ||
                      d.InstructionLimit.load(std::memory_order_relaxed) > 0 || d.TimeUp.load(std::memory_order_relaxed);
  // Kept beside the pending bit so that dbg_AfterInstruction, when called for breakpoints alone,
  // can skip the limits and steps.
  d.Checks.store(checks, std::memory_order_relaxed);
  // Atomic or/and change one bit and leave the other pending bits alone, even if another thread
  // changes them at the same moment.
  const auto set = [](uint8_t bit, bool on) {
    if (on)
      cpu68_PendingBits.fetch_or(bit, std::memory_order_relaxed);
    else
      cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~bit), std::memory_order_relaxed);
  };
  set(CPU68_PENDING_BREAKPOINTS, !d.Breakpoints.empty());
  set(CPU68_PENDING_DEBUG, checks);
}

void dbg_Install() { dbg_Arm(); }

// Called with Lock held. The first reason wins: when an instruction reaches a limit and lands on a
// breakpoint, the limit is reported, though the breakpoint still counts its hit.
void dbg_RecordStop(const dbg_Stop& stop) {
  dbg_Globals& d = dbg_Global;
  if (d.Stop.Reason == dbg_Reason::None) d.Stop = stop;
  cpu68_StopCore(0);
}

namespace {

// The rare checks after an instruction: the limits and a step out.
[[gnu::noinline]] void limits_and_steps() {
  dbg_Globals& d = dbg_Global;
  if (const int64_t limit = d.InstructionLimit.load(std::memory_order_relaxed); limit > 0) {
    // fetch_add returns the count before this instruction, hence the + 1: with a limit of 3, the
    // third instruction finds 2 and stops. The count stays at or over the limit afterwards, so a
    // later run stops after its first instruction.
    if (d.Executed.fetch_add(1, std::memory_order_relaxed) + 1 >= limit) {
      int none = static_cast<int>(dbg_Limit::None);
      // Reached leaves None only once, so OnLimit is not called again when later runs hit the
      // limit.
      bool first = d.Reached.compare_exchange_strong(none, static_cast<int>(dbg_Limit::Instructions));
      // The caller's stop first: it queues its "Stop" before the core stops,
      // so whoever finds the run ended also finds the item and drops it.
      if (auto on = d.OnLimit.load(std::memory_order_relaxed); first && on) on();
      {
        // Taken only after the callback, which therefore runs without Lock.
        std::lock_guard guard(d.Lock);
        dbg_RecordStop(dbg_StopOf(dbg_Reason::Limit, cpu68_Load(0, REG_PC)));
      }
      return;
    }
  }
  // The flag stays set after the stop, so the next run ends after one instruction too. OnLimit is
  // not called from here.
  if (d.TimeUp.load(std::memory_order_relaxed)) {
    std::lock_guard guard(d.Lock);
    dbg_RecordStop(dbg_StopOf(dbg_Reason::Limit, cpu68_Load(0, REG_PC)));
    return;
  }
  // The session's routine returning ends it, before a step out sees the same RTS.
  if (d.CallDepth.load(std::memory_order_relaxed) >= 0 &&
      cpu68_Load(0, REG_LEVEL) < d.EndLevel.load(std::memory_order_relaxed)) {
    std::lock_guard guard(d.Lock);
    dbg_RecordStop(dbg_StopOf(dbg_Reason::Returned, cpu68_Load(0, REG_PC)));
    return;
  }
  // Strictly below: with a level of 3, a nested call goes to 4 and back to 3 without stopping, and
  // the return to 2 stops. Level 0 means that no step out is under way.
  if (const int64_t level = d.StepOutLevel.load(std::memory_order_relaxed);
      level > 0 && cpu68_Load(0, REG_LEVEL) < level) {
    std::lock_guard guard(d.Lock);
    dbg_RecordStop(dbg_StopOf(dbg_Reason::Step, cpu68_Load(0, REG_PC)));
  }
}

}  // namespace

// Takes Lock itself, so it must be called without it.
void dbg_CheckBreakpoints(int64_t pc);

// The common case, breakpoints set and none here: one flag word, the PC and
// one bit of the filter.
void dbg_AfterInstruction() {
  dbg_Globals& d = dbg_Global;
  if (d.Checks.load(std::memory_order_relaxed)) [[unlikely]]
    limits_and_steps();
  // The instruction has already run, so this is the address of the next one: a breakpoint stops
  // core 0 before the instruction it is set on.
  const int64_t pc = cpu68_Load(0, REG_PC);
  // Several addresses can share a filter bit, so a yes here only means that the address list has
  // to be searched.
  if (cpu68_MayBreakAt(pc)) [[unlikely]]
    dbg_CheckBreakpoints(pc);
}

uint32_t dbg_ExceptionKind(int64_t n) {
  // Maps -1 to bit 0 and so on down to -6, which gives bit 5, in the order of the DBG_ constants
  // from DBG_ADDRESS_ERROR to DBG_GPU_EXCEPTION.
  if (n >= -6 && n <= -1) return 1u << (-n - 1);
  if (n >= 0 && n <= 15) return DBG_TRAPS;
  if (n >= 16 && n <= 47) return DBG_INTERRUPTS;
  return DBG_HARDWARE_EXCEPTION;
}

void dbg_SetExceptionStops(uint32_t kinds) {
  dbg_Global.ExceptionKinds.store(kinds, std::memory_order_relaxed);
  dbg_Arm();
}

void dbg_OnException(int64_t number, int core, int64_t address) {
  dbg_Globals& d = dbg_Global;
  // Noted before the kinds are tested, so that dbg_TakeLastException also knows exceptions that
  // stop nothing. SR is kept because the name depends on it and it may have changed by the time
  // someone asks.
  if (core == 0) {
    d.LastException.store(number, std::memory_order_relaxed);
    d.LastExceptionAddress.store(address, std::memory_order_relaxed);
    d.LastExceptionSr.store(cpu68_GetRegister(0, REG_SR), std::memory_order_relaxed);
    d.HasException.store(true, std::memory_order_relaxed);
  }
  if (core != 0 || !(d.ExceptionKinds.load(std::memory_order_relaxed) & dbg_ExceptionKind(number))) return;
  dbg_Stop stop = dbg_StopOf(dbg_Reason::Exception);
  stop.Exception = number;
  stop.ExceptionName = cpu68_ExceptionName(number, cpu68_GetRegister(0, REG_SR));
  stop.Address = address;
  std::lock_guard guard(d.Lock);
  dbg_RecordStop(stop);
}

namespace {

// "$1010", with " (START+$10)" where a symbol names it.
std::string code_address(int64_t address) {
  const std::string name = dbg_AddressName(address);
  return "$" + hexstringmin(address) + (name.empty() ? "" : " (" + name + ")");
}

}  // namespace

std::string dbg_DescribeStop(const dbg_Stop& s) {
  const std::string pc = code_address(s.Pc);
  switch (s.Reason) {
    case dbg_Reason::None: return "not stopped";
    case dbg_Reason::Ended: return "ended at " + pc;
    case dbg_Reason::Step: return "step to " + pc;
    case dbg_Reason::Pause: return "paused at " + pc;
    case dbg_Reason::Limit: return "limit reached at " + pc;
    case dbg_Reason::Returned: return "returned to " + pc;
    case dbg_Reason::Breakpoint: return "breakpoint " + std::to_string(s.Id) + " at " + pc;
    case dbg_Reason::Exception:
      return "exception " + s.ExceptionName + " at " + code_address(s.Address) + ", handler at " + pc;
    case dbg_Reason::Watchpoint: {
      // Two hex digits per byte, so a 4-byte value is shown with 8 digits, leading zeros included.
      const int digits = 2 * s.Size;
      return "watchpoint " + std::to_string(s.Id) + ": " + (s.Write ? "write" : "read") + " of " +
             std::to_string(s.Size) + (s.Size == 1 ? " byte" : " bytes") + " at $" + hexstringmin(s.Address) +
             ", $" + hexstring(s.Before, digits) + (s.Write ? " -> $" + hexstring(s.After, digits) : "") +
             ", PC " + pc;
    }
  }
  return "";
}

bool dbg_TakeLastException(dbg_Stop& stop) {
  dbg_Globals& d = dbg_Global;
  // The exchange hands an exception out once. Only the latest is kept, and stop is not touched
  // when there is none.
  if (!d.HasException.exchange(false, std::memory_order_relaxed)) return false;
  // This is the PC at the time of asking; the place of the exception is in Address.
  stop = dbg_StopOf(dbg_Reason::Exception, cpu68_GetRegister(0, REG_PC));
  stop.Exception = d.LastException.load(std::memory_order_relaxed);
  stop.Address = d.LastExceptionAddress.load(std::memory_order_relaxed);
  stop.ExceptionName = cpu68_ExceptionName(stop.Exception, d.LastExceptionSr.load(std::memory_order_relaxed));
  return true;
}

std::vector<std::string> dbg_TakeOutput() {
  std::lock_guard guard(dbg_Global.Lock);
  // Copied and cleared under one lock, so a message logged in between cannot be lost.
  std::vector<std::string> out(dbg_Global.Output.begin(), dbg_Global.Output.end());
  dbg_Global.Output.clear();
  return out;
}

bool dbg_Evaluate(const std::string& expression, int64_t& value, std::string& error) {
  dbg_Expression e;
  if (!dbg_ParseExpression(expression, e, error)) return false;
  // Set only around the evaluation, as dbg_CheckBreakpoints does; a failed evaluation must clear
  // it too, so the result is returned afterwards.
  dbg_Global.Evaluating.store(true, std::memory_order_relaxed);
  bool ok = dbg_EvaluateExpression(e, value, error);
  dbg_Global.Evaluating.store(false, std::memory_order_relaxed);
  return ok;
}

void dbg_Reset() {
  dbg_Globals& d = dbg_Global;
  {
    std::lock_guard guard(d.Lock);
    d.Breakpoints.clear();
    // Entries here match Breakpoints by index, so both lists are emptied together.
    d.BreakpointAddresses.clear();
    d.Watchpoints.clear();
    d.Output.clear();
    d.Stop = dbg_Stop{};
    d.NextBreakpoint = d.NextWatchpoint = 1;
    for (auto& f : cpu68_BreakFilter) f.store(0, std::memory_order_relaxed);
    cpu68_BreakFilterVersion.fetch_add(1, std::memory_order_release);
    d.TimerGeneration.fetch_add(1);
  }
  d.ExceptionKinds.store(0);
  d.StepOutLevel.store(0);
  d.Stepping.store(false);
  d.PauseRequested.store(false);
  d.HasException.store(false);
  d.Executed.store(0);
  d.InstructionLimit.store(0);
  d.TimeUp.store(false);
  d.Reached.store(static_cast<int>(dbg_Limit::None));
  d.OnLimit.store(nullptr);
  // -1 and not 0, because 0 is a valid depth and would keep the check on every instruction
  // switched on.
  d.CallDepth.store(-1);
  mmu_SetWatching(false, false);
  dbg_ClearSymbols();
  // Last, so that the pending bits are worked out from the cleared state. The hooks themselves
  // stay installed.
  dbg_Arm();
}
