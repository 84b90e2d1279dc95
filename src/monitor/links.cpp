// The monitor's links to the processor, the assembler and the terminal.
#include "monitor/links.h"

#include <atomic>

#include "assembler/assembler.h"
#include "assembler/disassembler.h"
#include "cpu/registers.h"
#include "monitor/monitor.h"
#include "events/events.h"
#include "terminal/output.h"
#include "terminal/window.h"

namespace {
std::atomic<int64_t> bells{0};

int monitor_window() {
  // The window number is loaded once into w, so that the checks and the result agree even if
  // another thread changes it meanwhile.
  uint8_t w = t_MonitorWindow.load(std::memory_order_relaxed);
  // The bound is tested first, so a number of 8 or more never reaches t_TextUsable or, through the
  // callers, t_Windows. -1 means that there is no usable window, and the callers then fall back to
  // their defaults.
  return w < 8 && t_TextUsable(w) ? w : -1;
}
}  // namespace

cpu_MonitorDisasmResult cpu_MonitorDisassemble(int64_t address, int64_t width) {
  cpu68_DisasmResult d = cpu68_DisasmLine(static_cast<uint64_t>(address), static_cast<int>(width));
  // A length of 0 would keep the list command on the same address, so at least 1 is reported.
  return {d.Line, d.Length > 0 ? d.Length : 1};
}

cpu_MonitorAsmResult cpu_MonitorAssemble(const Text& line) {
  // The assembler must run before cpu_MonitorAsmMode is read, because the line itself may end the
  // mode. No message with the mode still on means an instruction was stored.
  Text message = cpu68_Assemble(line);
  // An empty line (or a bare address prefix) ends the mode and stores nothing.
  return {message, message.Elements.empty() && cpu_MonitorAsmMode};
}

int64_t cpu_MonitorLineWidth() {
  int w = monitor_window();
  return w >= 0 ? t_Windows[w].TextWidth : 80;
}

int64_t cpu_MonitorCursorColumn() {
  int w = monitor_window();
  return w >= 0 ? t_Hpos(static_cast<uint8_t>(w)) : 1;
}

int64_t cpu_MonitorCursorLine() {
  int w = monitor_window();
  return w >= 0 ? t_Vpos(static_cast<uint8_t>(w)) : 1;
}

void cpu_MonitorBell() {
  bells.fetch_add(1, std::memory_order_relaxed);
  host().Beep();
}
int64_t cpu_MonitorBellCount() { return bells.load(std::memory_order_relaxed); }

bool cpu_MonitorTakeMenuEvent() {
  // The flag is a cheap first test for the loops that poll for a Stop; t_TakeMenuEvent still
  // decides whether there was an event to take.
  return t_MenuPending.load(std::memory_order_relaxed) && t_TakeMenuEvent();
}

void cpu_MonitorDropStops() { t_DropMenuEvents("Stop"); }

std::string cpu_MonitorMenuItem() { return t_CurrentMenuEvent.ItemTitle; }

void cpu_MonitorServeMenu() {
  if (cpu68_MenuHandler) cpu68_MenuHandler();
}

std::vector<cpu_MonitorWindowBlock> cpu_MonitorWindowBlocks() {
  std::vector<cpu_MonitorWindowBlock> blocks;
  for (int n = 0; n < 8; ++n) {
    const t_Window& w = t_Windows[n];
    // Unused windows are skipped, so a block's position in the result is not its window number; n
    // is stored with it.
    if (!w.Initialized) continue;
    blocks.push_back({n, w.Width, w.Height, w.BitDepth, w.MemoryStart, w.MemoryEnd, w.TextMemoryStart,
                      w.TextMemoryEnd, w.TextWidth, w.TextHeight});
  }
  return blocks;
}

int64_t cpu_MonitorHighMemoryMark() { return t_HighMemory.load(std::memory_order_relaxed); }
