/*
 * Keeps a process-wide pointer to the current text-window implementation, falling back to a
 * do-nothing object, and carries work from other threads to the main one, where window calls
 * belong.
 */
#include "printer/text_windows.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "host/host.h"

namespace {

class NoTextWindows final : public p_TextWindows {
 public:
  bool HasTextView(int) override { return false; }
  std::string ViewText(int) override { return {}; }
  void SetViewText(int, std::string_view) override {}
  bool SetRulerText(int, std::string_view) override { return false; }
  void PlainTextSettings(int) override {}
};

NoTextWindows no_windows;
std::atomic<p_TextWindows*> installed{&no_windows};

}  // namespace

// The pointer is borrowed: the object must stay alive while it is installed.
void p_InstallTextWindows(p_TextWindows* windows) {
  installed.store(windows ? windows : &no_windows, std::memory_order_relaxed);
}

p_TextWindows* p_TextWindowsInstalled() { return installed.load(std::memory_order_relaxed); }

void p_OnMainPolled(const std::function<void()>& work) {
  // Waiting on the main thread for work posted to that same thread would never end.
  if (host().IsMainThread()) {
    work();
    return;
  }
  // Shared with the posted work, which may outlive this call if the main
  // thread only gets to it after a long stall.
  auto done = std::make_shared<std::atomic<bool>>(false);
  host().PostToMainThread([work, done] {
    work();
    // Pairs with the acquire load below, so the caller sees everything work wrote.
    done->store(true, std::memory_order_release);
  });
  while (!done->load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
