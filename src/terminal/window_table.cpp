/*
 * Holds the window table and the flags that say whether it may be used, with set-up, reset, the
 * clock and the window checks. t_InitMemory prepares memory and table, then raises
 * t_TerminalReady; t_ResetTerminal lowers that flag first and undoes the rest. The checks read the
 * flag and the table entry, so a window passes only between those two calls and once it is
 * initialized.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "memory/mmu.h"
#include "terminal/deferred.h"
#include "events/events.h"
#include "terminal/host_windows.h"
#include "terminal/keys.h"
#include "terminal/update.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/threads.h"

const t_RGBColor t_Palette[16] = {
    {255, 0x00, 0x00, 0x00}, {255, 0xFF, 0x00, 0x00}, {255, 0x00, 0x00, 0x80}, {255, 0xFF, 0x00, 0xFF},
    {255, 0x00, 0x80, 0x00}, {255, 0x54, 0x54, 0x54}, {255, 0x00, 0x00, 0xFF}, {255, 0x00, 0x80, 0xFF},
    {255, 0x80, 0x40, 0x00}, {255, 0xFF, 0x80, 0x00}, {255, 0xA8, 0xA8, 0xA8}, {255, 0xFF, 0x80, 0x80},
    {255, 0x00, 0xFF, 0x00}, {255, 0xFF, 0xFF, 0x00}, {255, 0x00, 0xFF, 0xFF}, {255, 0xFF, 0xFF, 0xFF},
};

t_Window t_Windows[8];

std::atomic<bool> t_MemoryInitialized{false};
std::atomic<bool> t_TerminalReady{false};
std::atomic<uint8_t> t_MonitorWindow{0xFF};
std::atomic<bool> t_UpdateThreadStarted{false};
std::atomic<int64_t> t_HighMemory{0xFFFFFF};

void t_InitMemory() {
  // The exchange lets one caller through; another returns at once, even while the first is still
  // setting up.
  if (t_MemoryInitialized.exchange(true, std::memory_order_relaxed)) return;
  logline("t_InitMemory", "Start.");
  if (threadnumber() == 2) setthreadname("Main Program");
  t_HighMemory.store(0xFFFFFF, std::memory_order_relaxed);
  mmu_CreateTerminalMemory();
  for (auto& w : t_Windows) w = t_Window{};
  t_CloseBoxAction = [](uint8_t window) { t_WindowVisible(window, false); };
  t_TerminalReady.store(true, std::memory_order_relaxed);
  logline("t_InitMemory", "End.");
}

void t_ResetTerminal() {
  // Clearing the flag ends the update thread's loop, so the wait must follow it and the table is
  // wiped only after the wait.
  t_TerminalReady.store(false, std::memory_order_relaxed);
  t_WaitForUpdateThreadEnd();
  t_SetInputWait(false);
  t_MemoryInitialized.store(false, std::memory_order_relaxed);
  t_MonitorWindow.store(0xFF, std::memory_order_relaxed);
  t_HighMemory.store(0xFFFFFF, std::memory_order_relaxed);
  for (auto& w : t_Windows) w = t_Window{};
  // A null result skips the fill.
  if (uint8_t* m = mmu_CreateTerminalMemory()) std::memset(m, 0xFF, MMU_TERMINAL_SIZE);
  t_ResetEvents();
  t_ResetKeyHooks();
  t_ResetDeferred();
}

double t_AbsoluteTime() {
  // The host's reference date is 1 January 2001, 978307200 s after the Unix epoch.
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count() - 978307200.0;
}

// The fraction is cut off: 2.0019 s gives 2001.
int64_t t_AbsoluteMilliseconds() { return static_cast<int64_t>(t_AbsoluteTime() * 1000.0); }

bool t_CheckGraphicNumber(std::string_view routine, uint8_t window) {
  if (window <= 7) return true;
  logline(routine, "Window is not a graphic window.");
  return false;
}

bool t_TextUsable(uint8_t window) {
  if (window > 7 || !t_TerminalReady.load(std::memory_order_relaxed)) return false;
  const t_Window& w = t_Windows[window];
  // A negative start means the window has no text block.
  return w.Initialized && w.TextMemoryStart >= 0;
}

bool t_CheckText(std::string_view routine, uint8_t window) {
  if (!t_CheckGraphicNumber(routine, window)) return false;
  if (t_TextUsable(window)) return true;
  logline(routine, "Window #" + std::to_string(window) + " not initialized.");
  return false;
}

// Unlike t_CheckText, this accepts a window without a text block. The number is checked first
// because it indexes the table.
bool t_CheckInitialized(std::string_view routine, uint8_t window) {
  if (!t_CheckGraphicNumber(routine, window)) return false;
  if (t_TerminalReady.load(std::memory_order_relaxed) && t_Windows[window].Initialized) return true;
  logline(routine, "Window #" + std::to_string(window) + " not initialized.");
  return false;
}

// The colours fill the second half of the block, whose end is inclusive: 1000 to 1999 gives 1500.
int64_t t_ColourPlane(const t_Window& w) {
  return w.TextMemoryStart + (w.TextMemoryEnd - w.TextMemoryStart + 1) / 2;
}
