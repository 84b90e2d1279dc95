// The plain runner: continue runs the program as the monitor's G calls code,
// until it returns from its entry, takes an exception, or is paused; a step is
// the monitor's S. The JSR/RTS levels below the entry are counted across runs
// and steps, so the program's own final RTS is its end.
#include <atomic>
#include <map>

#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "cpu/step_trace.h"
#include "dap/engine.h"
#include "dap/engine_table.h"
#include "utilities/hex.h"

namespace {

// The program thread's: levels of subroutines entered below the program's entry.
int64_t depth = 0;
// Set on the reading thread and taken on the program thread, hence atomic.
std::atomic<bool> pause_requested{false};

void clear_running() { cpu68_SetRegister(0, REG_SR, cpu68_GetRegister(0, REG_SR) & ~SR_R); }

std::string exception_text() {
  return "exception " + std::to_string(cpu68_GetRegister(0, REG_EXCEPTION)) + ", PC $" +
         hexstring16(cpu68_GetRegister(0, REG_PC));
}

// A level of 0 after the call means the code returned from the level it was resumed in. With depth
// 2, two such returns bring depth to 0 and the loop resumes the caller each time; the third ends
// the program.
dap_Stop plain_continue() {
  for (;;) {
    // Catches a pause that arrived before the run began or between two calls.
    if (dap_TakePause()) return {"pause", "", false, {}};
    cpu68_Call();
    clear_running();
    int64_t level = cpu68_GetRegister(0, REG_LEVEL);
    if (level == 0) {
      if (depth == 0) return {"", "", true, {}};
      --depth;
      continue;
    }
    // Level 1 is where the call resumed, so just the levels above it count: depth 1 and level 3
    // give depth 3.
    depth += level - 1;
    if (cpu68_GetRegister(0, REG_EXCEPTION) != 0) return {"exception", exception_text(), false, {}};
    // Takes the request that caused this stop, or the next continue would stop at once and the
    // queued pause request would report a second stop.
    dap_TakePause();
    return {"pause", "", false, {}};
  }
}

dap_Stop plain_step() {
  // Starting from 1, the step leaves 0 after a return, 1 within the same level and 2 after
  // entering a subroutine.
  cpu68_SetRegister(0, REG_LEVEL, 1);
  cpu68_Step();
  int64_t level = cpu68_GetRegister(0, REG_LEVEL);
  if (level == 0) {
    if (depth == 0) return {"", "", true, {}};
    --depth;
  } else {
    depth += level - 1;
  }
  // The reason stays "step" even on an exception, which shows in the description alone.
  if (cpu68_GetRegister(0, REG_EXCEPTION) != 0) return {"step", exception_text(), false, {}};
  return {"step", "", false, {}};
}

void plain_launched() { depth = 0; }

dap_Runner plain() { return {plain_continue, plain_step, plain_launched, nullptr, nullptr}; }

dap_Runner current = plain();
std::map<std::string, dap_AddedRequest> added;
std::map<std::string, nlohmann::json> capabilities;
std::atomic<bool> interrupt_requested{false};

}  // namespace

// Continue, Step and Launched fall back to the plain ones when null. StepOver and StepOut may stay
// null: the session then uses Step for "next" and passes "stepOut" on to the added requests.
void dap_SetRunner(dap_Runner runner) {
  dap_Runner p = plain();
  current.Continue = runner.Continue ? runner.Continue : p.Continue;
  current.Step = runner.Step ? runner.Step : p.Step;
  current.Launched = runner.Launched ? runner.Launched : p.Launched;
  current.StepOver = runner.StepOver;
  current.StepOut = runner.StepOut;
}

const dap_Runner& dap_CurrentRunner() { return current; }

// The stop ends a call under way; the flag catches a continue that has not reached its call yet.
void dap_RequestPause() {
  pause_requested.store(true, std::memory_order_relaxed);
  cpu68_StopCore(0);
}
// Reads and clears in one operation, so a request is taken once.
bool dap_TakePause() { return pause_requested.exchange(false, std::memory_order_relaxed); }
bool dap_PausePending() { return pause_requested.load(std::memory_order_relaxed); }

// A second registration of the same command replaces the first. An empty capability is not
// announced to the client.
void dap_AddRequest(const std::string& command, const std::string& capability, dap_RequestRoutine routine) {
  added[command] = {capability, std::move(routine), false};
}

void dap_AddInterruptingRequest(const std::string& command, const std::string& capability,
                                dap_RequestRoutine routine) {
  added[command] = {capability, std::move(routine), true};
}

void dap_AddCapability(const std::string& name, nlohmann::json value) { capabilities[name] = std::move(value); }

// The map has no lock and both session threads look into it, so requests must be added before the
// session runs.
const std::map<std::string, dap_AddedRequest>& dap_AddedRequests() { return added; }
const std::map<std::string, nlohmann::json>& dap_AddedCapabilities() { return capabilities; }

// Unlike a pause this leaves the core alone: the session stops it under its own lock.
void dap_RequestInterrupt() { interrupt_requested.store(true, std::memory_order_relaxed); }
bool dap_TakeInterrupt() { return interrupt_requested.exchange(false, std::memory_order_relaxed); }
bool dap_InterruptPending() { return interrupt_requested.load(std::memory_order_relaxed); }

void dap_ResetEngine() {
  current = plain();
  added.clear();
  capabilities.clear();
  depth = 0;
  pause_requested.store(false, std::memory_order_relaxed);
  interrupt_requested.store(false, std::memory_order_relaxed);
}
