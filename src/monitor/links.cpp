// The monitor's links to the processor, the assembler and the terminal.
#include <atomic>

#include "cpu/registers.h"
#include "memory/mmu.h"
#include "monitor/links.h"
#include "monitor/monitor.h"
#include "monitor/run_links.h"
#include "utilities/hex.h"
#include "utilities/textops.h"

namespace {
std::atomic<int64_t> bells{0};
}

cpu_MonitorDisasmResult cpu_MonitorDisassemble(int64_t address, int64_t) {
  cpu_MonitorDisasmResult r;
  r.Line = hex10(address);
  Text rest = stringtotext(": (no disassembler in this build)");
  r.Line.Elements.insert(r.Line.Elements.end(), rest.Elements.begin(), rest.Elements.end());
  r.Length = 1;
  return r;
}

cpu_MonitorAsmResult cpu_MonitorAssemble(const Text& line) {
  if (texttrim(line).Elements.empty()) {
    cpu_MonitorAsmMode.store(false, std::memory_order_relaxed);
    mmu_SetByte(0x33, cpu_MonitorSavedPrompt, true);
    return {};
  }
  return {stringtotext("\r*** No assembler in this build\a"), false};
}

int64_t cpu_MonitorLineWidth() { return 80; }
int64_t cpu_MonitorCursorColumn() { return 1; }
int64_t cpu_MonitorCursorLine() { return 1; }

void cpu_MonitorBell() { bells.fetch_add(1, std::memory_order_relaxed); }
int64_t cpu_MonitorBellCount() { return bells.load(std::memory_order_relaxed); }

void cpu_MonitorServeMenu() {
  if (cpu68_MenuHandler) cpu68_MenuHandler();
}

std::optional<int64_t> cpu_MonitorRunCoreN(int) { return std::nullopt; }
std::optional<int64_t> cpu_MonitorCallCore0() { return std::nullopt; }
std::optional<int64_t> cpu_MonitorTraceCore0() { return std::nullopt; }
bool cpu_MonitorStepCore0() { return false; }

std::vector<cpu_MonitorWindowBlock> cpu_MonitorWindowBlocks() { return {}; }
int64_t cpu_MonitorHighMemoryMark() { return 0xFFFFFF; }
