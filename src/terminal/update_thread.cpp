// The window update thread: one pass over the eight windows per wake-up,
// asking each due window's view to redraw.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "terminal/update.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/threads.h"

namespace {

std::atomic<bool> running{false};
// Counts the update threads that have begun; the starter waits for its own,
// so that the thread's first log line comes before anything its starter does next.
std::atomic<uint64_t> begun{0};

std::atomic<bool> input_waiting{false};
std::atomic<uint64_t> generation{0};
std::mutex draw_lock;
// Never destroyed: detached threads may still wait on it as the process ends.
std::condition_variable& draw_wake = *new std::condition_variable;

constexpr int64_t kNothingDue = -1;

// One pass; kNothingDue when every due window was asked to redraw, else the
// milliseconds until the next one that could not be asked yet.
int64_t update_pass() {
  int64_t retry = kNothingDue;
  auto again_in = [&retry](int64_t ms) { retry = retry == kNothingDue ? ms : std::min(retry, ms); };
  for (uint8_t n = 0; n < 8; ++n) {
    t_Window& w = t_Windows[n];
    if (!w.Initialized || !w.AutoUpdate) continue;
    if (!w.VerticalBlank) {
      again_in(1);  // its view is still presenting the last frame
      continue;
    }
    int64_t rate = w.RefreshRate;
    int64_t period = rate > 0 ? 1000 / rate : 0;
    int64_t since = t_AbsoluteMilliseconds() - w.UpdateStarted;
    if (since < period) {
      again_in(period - since);
      continue;
    }
    host_View* view = nullptr;
    host_OnMain([&] { view = host().View(n); });
    if (!view) {
      logline("t_WindowAutoUpdateProcess", "Window #" + std::to_string(n) + " view is nil, resource undefined.");
      continue;
    }
    w.UpdateStarted = t_AbsoluteMilliseconds();
    host_OnMain([&] { host().RequestRedraw(view, false); });
  }
  return retry;
}

// The shortest refresh period of the auto-updating windows, at least 1 ms and
// at most a frame at 30 Hz, so a window set up meanwhile is not kept waiting.
int64_t shortest_period() {
  int64_t shortest = 33;
  for (const t_Window& w : t_Windows)
    if (w.Initialized && w.AutoUpdate) shortest = std::min<int64_t>(shortest, w.RefreshRate > 0 ? 1000 / w.RefreshRate : 0);
  return std::max<int64_t>(shortest, 1);
}

bool keep_going() {
  return t_TerminalReady.load(std::memory_order_relaxed) && t_UpdateThreadStarted.load(std::memory_order_relaxed);
}

}  // namespace

void t_SetInputWait(bool waiting) {
  input_waiting.store(waiting);
  t_WakeDrawers();
}

bool t_InputWaiting() { return input_waiting.load(); }

uint64_t t_DrawGeneration() { return generation.load(); }

void t_WakeDrawers() {
  {
    std::lock_guard guard(draw_lock);
    generation.fetch_add(1);
  }
  draw_wake.notify_all();
}

void t_WaitForDrawing(uint64_t seen) {
  std::unique_lock guard(draw_lock);
  draw_wake.wait(guard, [seen] { return generation.load() != seen || !input_waiting.load(); });
}

void t_StartUpdateThread() {
  bool expected = false;
  if (!t_UpdateThreadStarted.compare_exchange_strong(expected, true, std::memory_order_relaxed)) return;
  running.store(true, std::memory_order_relaxed);
  const uint64_t before = begun.load();
  if (!startbackground(t_WindowAutoUpdateProcess)) {
    running.store(false, std::memory_order_relaxed);
    t_UpdateThreadStarted.store(false, std::memory_order_relaxed);
    return;
  }
  begun.wait(before);
}

void t_WindowAutoUpdateProcess() {
  running.store(true, std::memory_order_relaxed);
  logline("t_WindowAutoUpdateProcess", "Start.");
  if (threadnumber() >= 3) setthreadname("t_WindowAutoUpdate");
  t_UpdateThreadStarted.store(true, std::memory_order_relaxed);
  begun.fetch_add(1);
  begun.notify_all();
  uint64_t drawn = t_DrawGeneration() - 1;
  while (keep_going()) {
    const uint64_t seen = t_DrawGeneration();
    if (t_InputWaiting() && seen == drawn) {
      t_WaitForDrawing(seen);
      continue;
    }
    int64_t retry = update_pass();
    if (retry == kNothingDue) drawn = seen;
    // While the program works the windows may change at any time: come back
    // at the next frame (or sooner for a window that was not ready).
    int64_t sleep = retry == kNothingDue ? (t_InputWaiting() ? 0 : shortest_period()) : std::max<int64_t>(retry, 1);
    if (sleep > 0) {
      // A reset or the start of an input wait cuts the sleep short.
      std::unique_lock guard(draw_lock);
      draw_wake.wait_for(guard, std::chrono::milliseconds(sleep), [seen] { return generation.load() != seen; });
    }
  }
  t_UpdateThreadStarted.store(false, std::memory_order_relaxed);
  logline("t_WindowAutoUpdateProcess", "End.");
  running.store(false, std::memory_order_relaxed);
}

void t_WaitForUpdateThreadEnd() {
  t_WakeDrawers();  // an update thread asleep in a wait for input must see the end
  // Up to 5 s: a loaded machine may keep the thread from its last pass for a while.
  for (int i = 0; i < 2500 && running.load(std::memory_order_relaxed); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  t_UpdateThreadStarted.store(false, std::memory_order_relaxed);
}
