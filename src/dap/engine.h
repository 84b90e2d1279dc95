// How the adapter runs core 0 between stops, and the requests an add-on
// (breakpoints, watchpoints, exception filters) answers. The plain runner runs
// as the monitor's G and S do; an add-on installs its own before the client
// connects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct dap_Stop {
  std::string Reason;       // the stopped event's reason: "step", "pause", "exception", ...
  std::string Description;  // shown to the user; may be empty
  bool Ended = false;       // the program returned from its entry: no stop, the end
  std::vector<int> HitBreakpointIds;  // the client's ids of the breakpoints that stopped it
};

struct dap_Runner {
  std::function<dap_Stop()> Continue;  // run until a stop or the end
  std::function<dap_Stop()> Step;      // one instruction
  std::function<void()> Launched;      // the program is loaded and core 0 at its entry
  std::function<dap_Stop()> StepOver;  // next: a call as one step (empty: Step)
  std::function<dap_Stop()> StepOut;   // until the routine returns (empty: stepOut is refused)
};
// Members left empty keep the plain runner's.
void dap_SetRunner(dap_Runner runner);
const dap_Runner& dap_CurrentRunner();

// A pause asked for by the client: runs end at the next instruction they can.
// Runners check dap_TakePause() where they may stop.
void dap_RequestPause();
bool dap_TakePause();
bool dap_PausePending();

// A request the adapter does not answer itself: the routine fills body or
// sets error and returns false. capability, when not empty, is advertised as
// true in the answer to initialize.
using dap_RequestRoutine =
    std::function<bool(const nlohmann::json& arguments, nlohmann::json& body, std::string& error)>;
void dap_AddRequest(const std::string& command, const std::string& capability, dap_RequestRoutine routine);
// The same for a request that changes what stops core 0 (breakpoints and
// the like): one that arrives while the program continues interrupts the
// run, which goes on once it is answered (a runner's Continue calls
// dap_ServeInterruptions when dap_TakeInterrupt says so).
void dap_AddInterruptingRequest(const std::string& command, const std::string& capability,
                                dap_RequestRoutine routine);
// A capability whose value is not simply true (exceptionBreakpointFilters).
void dap_AddCapability(const std::string& name, nlohmann::json value);

// Set by the adapter when an interrupting request waits (it then stops core
// 0, and only while a Continue runs).
void dap_RequestInterrupt();
bool dap_TakeInterrupt();
bool dap_InterruptPending();
// Answers the interrupting requests that wait, on the program thread while
// core 0 is stopped; the others keep waiting.
void dap_ServeInterruptions();

// An output event (category "console", "stdout", ...), from any thread.
void dap_Output(const std::string& category, const std::string& text);

// Back to the plain runner, no added requests (tests).
void dap_ResetEngine();
