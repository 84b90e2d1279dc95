// The window update thread: one pass over the eight windows per wake-up,
// asking each due window's view to redraw.
#include <chrono>
#include <thread>

#include "terminal/update.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/threads.h"

namespace {

std::atomic<bool> running{false};

// One pass; true when a redraw was requested.
bool update_pass() {
  bool requested = false;
  for (uint8_t n = 0; n < 8; ++n) {
    t_Window& w = t_Windows[n];
    if (!w.Initialized || !w.AutoUpdate || !w.VerticalBlank) continue;
    int64_t rate = w.RefreshRate;
    int64_t period = rate > 0 ? 1000 / rate : 0;
    if (t_AbsoluteMilliseconds() - w.UpdateStarted < period) continue;
    host_View* view = nullptr;
    host_OnMain([&] { view = host().View(n); });
    if (!view) {
      logline("t_WindowAutoUpdateProcess", "Window #" + std::to_string(n) + " view is nil, resource undefined.");
      continue;
    }
    w.UpdateStarted = t_AbsoluteMilliseconds();
    host_OnMain([&] { host().RequestRedraw(view, false); });
    requested = true;
  }
  return requested;
}

}  // namespace

void t_StartUpdateThread() {
  bool expected = false;
  if (!t_UpdateThreadStarted.compare_exchange_strong(expected, true, std::memory_order_relaxed)) return;
  running.store(true, std::memory_order_relaxed);
  if (!startbackground(t_WindowAutoUpdateProcess)) {
    running.store(false, std::memory_order_relaxed);
    t_UpdateThreadStarted.store(false, std::memory_order_relaxed);
  }
}

void t_WindowAutoUpdateProcess() {
  running.store(true, std::memory_order_relaxed);
  logline("t_WindowAutoUpdateProcess", "Start.");
  if (threadnumber() >= 3) setthreadname("t_WindowAutoUpdate");
  t_UpdateThreadStarted.store(true, std::memory_order_relaxed);
  while (t_TerminalReady.load(std::memory_order_relaxed) && t_UpdateThreadStarted.load(std::memory_order_relaxed)) {
    if (!update_pass()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  t_UpdateThreadStarted.store(false, std::memory_order_relaxed);
  logline("t_WindowAutoUpdateProcess", "End.");
  running.store(false, std::memory_order_relaxed);
}

void t_WaitForUpdateThreadEnd() {
  for (int i = 0; i < 500 && running.load(std::memory_order_relaxed); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  t_UpdateThreadStarted.store(false, std::memory_order_relaxed);
}
