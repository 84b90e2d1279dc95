/*
 * Starts detached pthreads and keeps a number and a name for the running thread in thread-local
 * storage. The starting thread draws the new number and hands it over with the routine in a
 * heap-allocated order, which the new thread copies into its own record before it runs the
 * routine. A record carries the generation it was numbered in, so after a reset threadnumber sees
 * the mismatch and draws again, and the reset need not visit other threads.
 */
#include "utilities/threads.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits.h>
#include <memory>

#include "utilities/log.h"

namespace {

// A number belongs to the generation it was drawn in; a reset starts a new one,
// so numbers held by older threads no longer count.
std::atomic<std::uint64_t> generation{1};
// Last number handed out; 0 means that no thread is numbered yet, which threads_Init tests for.
std::atomic<std::int64_t> last_number{0};

struct ThreadRecord {
  // Starts at 0, which is below the first generation, so a new record counts as unnumbered.
  std::uint64_t Generation = 0;
  std::int64_t Number = 0;
  std::string Name;
};
thread_local ThreadRecord self;

std::int64_t draw_number() { return last_number.fetch_add(1, std::memory_order_relaxed) + 1; }

struct StartOrder {
  std::function<void()> Routine;
  std::uint64_t Generation;
  std::int64_t Number;
};

void* thread_entry(void* argument) {
  std::unique_ptr<StartOrder> order(static_cast<StartOrder*>(argument));
  self.Generation = order->Generation;
  self.Number = order->Number;
  // Moved out so that the order can be freed before the routine runs, however long that takes.
  auto routine = std::move(order->Routine);
  order.reset();
  routine();
  return nullptr;
}

// Raises the request to the platform minimum, then rounds up to whole pages: with 4096-byte pages
// and a minimum of 16384, 20000 becomes 5 pages, 20480.
std::size_t usable_stacksize(std::size_t requested) {
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) page = 4096;
  long minimum = sysconf(_SC_THREAD_STACK_MIN);
  if (minimum <= 0) minimum = PTHREAD_STACK_MIN;
  std::size_t size = requested < std::size_t(minimum) ? std::size_t(minimum) : requested;
  return (size + std::size_t(page) - 1) / std::size_t(page) * std::size_t(page);
}

bool start_thread(const char* routine_name, std::function<void()> routine, std::size_t stacksize) {
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (error == 0 && stacksize > 0) error = pthread_attr_setstacksize(&attributes, usable_stacksize(stacksize));
  if (error == 0) {
    auto order = std::make_unique<StartOrder>(StartOrder{std::move(routine),
                                                         generation.load(std::memory_order_relaxed), draw_number()});
    pthread_t thread;
    error = pthread_create(&thread, &attributes, thread_entry, order.get());
    // Once created, the thread owns the order and frees it; after a failure it is freed here.
    if (error == 0) order.release();
  }
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    logline(routine_name, std::string("Error #") + std::strerror(error));
    return false;
  }
  return true;
}

}  // namespace

bool startprocess(std::function<void()> routine, std::size_t stacksize) {
  return start_thread("startprocess", std::move(routine), stacksize);
}

bool startbackground(std::function<void()> routine) {
  return start_thread("startbackground", std::move(routine), background_stacksize);
}

std::int64_t threadnumber() {
  std::uint64_t current = generation.load(std::memory_order_relaxed);
  if (self.Generation != current || self.Number == 0) {
    self.Generation = current;
    self.Number = draw_number();
  }
  return self.Number;
}

void setthreadname(std::string_view name) {
  self.Name.assign(name);
  // The platform takes 15 bytes; cut before a UTF-8 continuation byte so the
  // host name stays well-formed.
  std::size_t cut = name.size() < 15 ? name.size() : 15;
  while (cut > 0 && cut < name.size() && (std::uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
  std::string host(name.substr(0, cut));
  pthread_setname_np(pthread_self(), host.c_str());
}

std::string threadname() { return self.Name; }

void threads_Init() {
  std::int64_t expected = 0;
  // Succeeds only while the counter is still 0; otherwise the numbers already given stand.
  if (last_number.compare_exchange_strong(expected, 1, std::memory_order_relaxed)) {
    self.Generation = generation.load(std::memory_order_relaxed);
    self.Number = 1;
  }
}

void threads_Reset() {
  std::uint64_t next = generation.fetch_add(1, std::memory_order_relaxed) + 1;
  last_number.store(1, std::memory_order_relaxed);
  self.Generation = next;
  self.Number = 1;
}
