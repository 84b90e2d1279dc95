#include "printer/printer.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "host/host.h"

void p_OnMainPolled(const std::function<void()>& work) {
  if (host().IsMainThread()) {
    work();
    return;
  }
  // Shared with the posted work, which may outlive this call if the main
  // thread only gets to it after a long stall.
  auto done = std::make_shared<std::atomic<bool>>(false);
  host().PostToMainThread([work, done] {
    work();
    done->store(true, std::memory_order_release);
  });
  while (!done->load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
