// The adapter's view of what was added through engine.h.
#pragma once

#include <map>
#include <string>

#include "dap/engine.h"

struct dap_AddedRequest {
  std::string Capability;
  dap_RequestRoutine Routine;
  bool Interrupts = false;
};
const std::map<std::string, dap_AddedRequest>& dap_AddedRequests();
const std::map<std::string, nlohmann::json>& dap_AddedCapabilities();
