/*
 * Passes panel requests to the shell host and returns the chosen paths. The choose functions wrap
 * openpanel and savepanel in on_main_polled, which runs the work at once on the main thread and
 * posts it there from any other. The posted work then hands its result back through a small block
 * that both threads share.
 */
#include "startup/shell/panels.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "host/host.h"
#include "host/shell_host.h"

namespace {

// Off the main thread: give queued main-thread work a moment, post the panel,
// and poll every millisecond until it has been answered.
template <class Result, class Work>
Result on_main_polled(Work work) {
  if (host().IsMainThread()) return work();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  struct Shared {
    Result value{};
    std::atomic<bool> done{false};
  };
  // The waiting thread and the posted closure both own the block, so it lives until the last of
  // them is done with it.
  auto shared = std::make_shared<Shared>();
  host().PostToMainThread([shared, work] {
    shared->value = work();
    // The value is written before the flag is released, so a waiter that reads true with acquire
    // also sees the whole value.
    shared->done.store(true, std::memory_order_release);
  });
  while (!shared->done.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return shared->value;
}

}  // namespace

std::vector<std::string> openpanel(const std::string& title, const std::string& message, const std::string& types,
                                   bool several, bool files, bool folders) {
  return host_Shell().OpenPanel(title, message, types, several, files, folders);
}

std::string savepanel(const std::string& name, const std::string& title, const std::string& message,
                      const std::string& types) {
  return host_Shell().SavePanel(name, title, message, types);
}

std::string choosefile(const std::string& title, const std::string& message, const std::string& types, bool files,
                       bool folders) {
  return on_main_polled<std::string>([=] {
    auto paths = openpanel(title, message, types, false, files, folders);
    // An empty list of paths becomes "".
    return paths.empty() ? std::string() : paths.front();
  });
}

std::string choosesavefile(const std::string& name, const std::string& title, const std::string& message,
                           const std::string& types) {
  return on_main_polled<std::string>([=] { return savepanel(name, title, message, types); });
}
