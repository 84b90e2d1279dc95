#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "dap/breakpoints.h"
#include "dap/debugging.h"
#include "dap/engine.h"
#include "debugger/debugger.h"

namespace {

void forward_log() {
  for (const std::string& line : dbg_TakeOutput()) dap_Output("console", line + "\n");
}

// Log breakpoints' messages reach the client while a run goes on, not only
// at its end.
class LogForwarder {
 public:
  LogForwarder() : thread_([this] {
      std::unique_lock hold(lock_);
      while (!done_) {
        wake_.wait_for(hold, std::chrono::milliseconds(100));
        forward_log();
      }
    }) {}
  ~LogForwarder() {
    {
      std::lock_guard hold(lock_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
    forward_log();
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

dap_Stop stop_of(const dbg_Stop& s) {
  dap_Stop d;
  d.Description = dbg_DescribeStop(s);
  d.HitBreakpointIds = dap_BreakpointIdsOf(s);
  switch (s.Reason) {
    case dbg_Reason::Returned: d.Ended = true; break;
    case dbg_Reason::Breakpoint:
      d.Reason = dap_StoppedAtInstructionBreakpoint(s) ? "instruction breakpoint" : "breakpoint";
      break;
    case dbg_Reason::Watchpoint: d.Reason = "data breakpoint"; break;
    case dbg_Reason::Exception: d.Reason = "exception"; break;
    case dbg_Reason::Step: d.Reason = "step"; break;
    // A STOP, a limit or a stop of the core from outside: core 0 is held.
    case dbg_Reason::Pause:
    case dbg_Reason::Ended:
    case dbg_Reason::Limit:
    case dbg_Reason::None: d.Reason = "pause"; break;
  }
  return d;
}

dap_Stop paused() {
  dbg_Stop s;
  s.Reason = dbg_Reason::Pause;
  s.Pc = cpu68_GetRegister(0, REG_PC);
  return stop_of(s);
}

// Runs until a stop; an interruption for a breakpoint request is answered
// in between and the run goes on.
dap_Stop debug_continue() {
  LogForwarder log;
  for (;;) {
    if (dap_TakePause()) return paused();
    if (dap_TakeInterrupt()) dap_ServeInterruptions();
    const dbg_Stop s = dbg_Continue();
    if (dap_TakePause()) return paused();
    const bool unexplained = s.Reason == dbg_Reason::Pause || s.Reason == dbg_Reason::Ended;
    if (unexplained && dap_TakeInterrupt()) {
      dap_ServeInterruptions();
      continue;
    }
    return stop_of(s);
  }
}

// A pause that cut a step over or out short is the stop's reason.
dap_Stop step(dbg_Stop (*how)()) {
  const dbg_Stop s = how();
  forward_log();
  const bool paused_here = dap_TakePause();
  if (paused_here && s.Reason == dbg_Reason::Step) return paused();
  return stop_of(s);
}

void launched() {
  dbg_SetCallDepth(0);
  dap_SetDefaultExceptionStops();
}

}  // namespace

void dap_InstallDebugger() {
  dap_Runner r;
  r.Continue = debug_continue;
  r.Step = [] { return step(dbg_StepInto); };
  r.StepOver = [] { return step(dbg_StepOver); };
  r.StepOut = [] { return step(dbg_StepOut); };
  r.Launched = launched;
  dap_SetRunner(r);
  dap_AddBreakpointRequests();
}
