// How the adapter runs core 0 between stops, and the requests an add-on
// (breakpoints, watchpoints, exception filters) answers. The plain runner runs
// as the monitor's G and S do; an add-on installs its own before the client
// connects.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

struct dap_Stop {
  std::string Reason;       // the stopped event's reason: "step", "pause", "exception", ...
  std::string Description;  // shown to the user; may be empty
  bool Ended = false;       // the program returned from its entry: no stop, the end
};

struct dap_Runner {
  std::function<dap_Stop()> Continue;  // run until a stop or the end
  std::function<dap_Stop()> Step;      // one instruction
  std::function<void()> Launched;      // the program is loaded and core 0 at its entry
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

// Back to the plain runner, no added requests (tests).
void dap_ResetEngine();
