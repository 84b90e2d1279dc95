// Where core 0 is: its stack of calls, and source locations of addresses.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

// The client's thread of core n is n + 1; a frame's id says its core and place.
inline int dap_ThreadOfCore(int core) { return core + 1; }
inline int dap_CoreOfFrame(int64_t frameId) { return static_cast<int>(frameId / 100000); }

// The return addresses on core 0's stack from SP up: 8-byte values that
// follow a JSR or BSR in memory, as many as the debugger counted calls
// (or up to `most` when it does not count). Each with the call's address.
struct dap_Return {
  int64_t Slot = 0;     // where on the stack
  int64_t Address = 0;  // the return address
  int64_t Call = 0;     // the JSR or BSR before it
};
std::vector<dap_Return> dap_WalkStack(int64_t sp, int64_t depth, int most);

// The stackTrace answer for a thread (startFrame, levels as the client asks).
nlohmann::json dap_StackTrace(const nlohmann::json& arguments);

// The source and line of the code at an address, for a frame or a
// disassembled instruction: adds "source" and "line" to into when the line
// map knows the address.
void dap_AddSourceLocation(int64_t address, nlohmann::json& into);
