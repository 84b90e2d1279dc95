// The stack walk. Calls push 8-byte return addresses, and the debugger counts
// how many calls deep core 0 is below the program's entry; the walk looks
// from SP upwards for that many values that each follow a JSR or BSR in
// memory. Data that happens to look the same (a pushed address just after a
// call) can stand in for a real frame, and frames above a routine that left
// an odd number of bytes on the stack are not found; LINK frames are data
// like any other and are passed over.
#include "dap/stack.h"

#include <filesystem>

#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "debugger/debugger.h"
#include "debugger/symbols.h"
#include "memory/mmu.h"
#include "utilities/hex.h"
#include "dap/values.h"

using nlohmann::json;

namespace {

constexpr int kScanSlots = 4096;  // 32 KB of stack at most
constexpr int kLongestCall = 16;  // a JSR with the longest operand is shorter
constexpr int kMostFrames = 64;   // without a count of the calls

// The JSR or BSR that ends right before address, or -1.
int64_t call_before(int64_t address) {
  const cpu68_DisasmState kept = cpu68_Disasm;
  int64_t found = -1;
  for (int k = 2; k <= kLongestCall && found < 0; ++k) {
    const int64_t at = address - k;
    if (mmu_GetByte(at, true) < 0) continue;
    cpu68_Disasm.Adr = static_cast<uint64_t>(at);
    cpu68_DisasmInstruction();
    if (static_cast<int64_t>(cpu68_Disasm.Adr) - at != k) continue;
    const std::string& text = cpu68_Disasm.Text;
    if (text.rfind("JSR", 0) == 0 || text.rfind("BSR", 0) == 0) found = at;
  }
  cpu68_Disasm = kept;
  return found;
}

std::string frame_name(int64_t address) {
  const std::string name = dbg_AddressName(address);
  return name.empty() ? "$" + hexstringmin(address) : name;
}

json frame(int core, int index, int64_t pc, int64_t lineAddress) {
  json f = {{"id", core * 100000 + index + 1},
            {"name", frame_name(pc)},
            {"line", 0},
            {"column", 0},
            {"instructionPointerReference", dap_AddressText(pc)}};
  dap_AddSourceLocation(lineAddress, f);
  if (f.contains("source")) f["column"] = 1;
  return f;
}

int integer(const json& arguments, const char* name, int otherwise) {
  auto it = arguments.find(name);
  return it != arguments.end() && it->is_number_integer() ? it->get<int>() : otherwise;
}

}  // namespace

std::vector<dap_Return> dap_WalkStack(int64_t sp, int64_t depth, int most) {
  std::vector<dap_Return> found;
  const size_t wanted = depth >= 0 ? static_cast<size_t>(depth) : static_cast<size_t>(most);
  for (int k = 0; k < kScanSlots && found.size() < wanted; ++k) {
    const int64_t slot = sp + 8 * k;
    const mmu_Extended v = mmu_GetExtended(slot, true);
    if (v.Status != 0) break;  // the end of the stack's memory
    const int64_t address = static_cast<int64_t>(v.Value);
    const int64_t call = call_before(address);
    if (call >= 0) found.push_back({slot, address, call});
  }
  return found;
}

void dap_AddSourceLocation(int64_t address, json& into) {
  std::string file;
  int line = 0;
  if (!dbg_AddressLine(address, file, line)) return;
  into["source"] = {{"name", std::filesystem::path(file).filename().string()}, {"path", file}};
  into["line"] = line;
}

json dap_StackTrace(const json& arguments) {
  const int thread = integer(arguments, "threadId", 1);
  const int core = thread >= 1 && thread <= CPU68_CORES ? thread - 1 : 0;
  const int64_t pc = cpu68_GetRegister(core, REG_PC);
  json frames = json::array({frame(core, 0, pc, pc)});
  // Cores 1 to 3 run on while the client looks: their PC of the moment only.
  if (core == 0) {
    int index = 1;
    for (const dap_Return& r : dap_WalkStack(cpu68_GetRegister(0, REG_SP), dbg_CallDepth(), kMostFrames))
      frames.push_back(frame(0, index++, r.Address, r.Call));
  }
  const int total = static_cast<int>(frames.size());
  const int start = std::max(0, integer(arguments, "startFrame", 0));
  const int levels = integer(arguments, "levels", 0);
  json shown = json::array();
  for (int k = start; k < total && (levels <= 0 || k < start + levels); ++k) shown.push_back(frames[k]);
  return {{"stackFrames", shown}, {"totalFrames", total}};
}
