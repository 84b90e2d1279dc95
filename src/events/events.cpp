/*
 * Holds queues of key, mouse, file and menu events between the code that appends them and the code
 * that takes them. An append stores the event, sets the queue's pending bit and then wakes
 * waiters; a take moves the event into the matching t_Current record and sets the bit by what is
 * left. Bits change under their queue's lock but are read without it, so a set bit is a hint and
 * the take's result decides. The run loop's hook serves menu and mouse events; key and file events
 * stay queued until taken.
 */
#include "events/events.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

t_PendingFlag t_KeyPending{T_PENDING_KEY};
t_PendingFlag t_MousePending{T_PENDING_MOUSE};
t_PendingFlag t_MenuPending{T_PENDING_MENU};
t_PendingFlag t_FilePending{T_PENDING_FILE};

// Each holds the event last taken from its queue. A take that finds nothing leaves the old
// contents, so they count only after a take returned true.
t_Event t_CurrentKeyEvent;
t_Event t_CurrentMouseEvent;
t_Event t_CurrentFileEvent;
t_MenuEvent t_CurrentMenuEvent;

// Called without a null test, hence the default that does nothing; a replacement must be callable
// too.
void (*t_CloseBoxAction)(uint8_t window) = [](uint8_t) {};

namespace {

struct EventQueue {
  std::mutex lock;
  std::deque<t_Event> events;
};

// Indexed by t_Queue's values, Key 0 to File 2; a further queue needs a larger array and its own
// cases in flag_of and current_of.
EventQueue queues[3];
std::mutex menu_lock;
std::deque<t_MenuEvent> menu_events;

// Waiters for events. An append sets its flag first and then passes through
// the lock, so a waiter either sees the flag or is already waiting.
std::mutex wait_lock;
// Never destroyed: detached threads may still wait on it as the process ends.
std::condition_variable& arrived = *new std::condition_variable;

std::atomic<bool> keys_ended{false};

// Call it after the change waiters test for. Without passing through the lock, the notification
// could fall between a waiter's test and its sleep and be lost.
void wake_waiters() {
  { std::lock_guard guard(wait_lock); }
  arrived.notify_all();
}

EventQueue& queue_of(t_Queue q) { return queues[static_cast<int>(q)]; }

t_PendingFlag& flag_of(t_Queue q) {
  switch (q) {
    case t_Queue::Key: return t_KeyPending;
    case t_Queue::Mouse: return t_MousePending;
    case t_Queue::File: break;
  }
  return t_FilePending;
}

t_Event& current_of(t_Queue q) {
  switch (q) {
    case t_Queue::Key: return t_CurrentKeyEvent;
    case t_Queue::Mouse: return t_CurrentMouseEvent;
    case t_Queue::File: break;
  }
  return t_CurrentFileEvent;
}

}  // namespace

void t_QueueEvent(t_Queue queue, const t_Event& event) {
  {
    EventQueue& q = queue_of(queue);
    std::lock_guard guard(q.lock);
    q.events.push_back(event);
    // Set under the queue's lock: done later, a take could empty the queue in between and the bit
    // would be left set for nothing.
    flag_of(queue).store(true, std::memory_order_relaxed);
  }
  wake_waiters();
}

void t_QueueMenuEvent(const t_MenuEvent& event) {
  {
    std::lock_guard guard(menu_lock);
    menu_events.push_back(event);
    t_MenuPending.store(true, std::memory_order_relaxed);
  }
  wake_waiters();
}

// Takes nothing, and another thread may take the event first, so the caller must still check its
// own take. The mask needs at least one bit, or no event ends the wait.
void t_WaitForEvents(uint8_t mask) {
  std::unique_lock guard(wait_lock);
  arrived.wait(guard, [mask] { return (t_PendingBits.load(std::memory_order_relaxed) & mask) != 0; });
}

void t_SetKeysEnded(bool ended) {
  keys_ended.store(ended, std::memory_order_relaxed);
  // Only the end of keys can complete a wait, so taking it back wakes nobody.
  if (ended) wake_waiters();
}

// Keys already queued still count: with two left, this stays false until both are taken.
bool t_KeysEnded() { return keys_ended.load(std::memory_order_relaxed) && t_QueueLength(t_Queue::Key) == 0; }

// Returns for a key or for the end of keys; a following t_TakeEvent tells which.
void t_WaitForKey() {
  std::unique_lock guard(wait_lock);
  arrived.wait(guard, [] {
    return t_KeyPending.load(std::memory_order_relaxed) || keys_ended.load(std::memory_order_relaxed);
  });
}

bool t_TakeEvent(t_Queue queue) {
  EventQueue& q = queue_of(queue);
  std::lock_guard guard(q.lock);
  bool took = !q.events.empty();
  if (took) {
    current_of(queue) = std::move(q.events.front());
    q.events.pop_front();
  }
  // Recomputed even when nothing was taken, which also clears a bit left over on an empty queue.
  flag_of(queue).store(!q.events.empty(), std::memory_order_relaxed);
  return took;
}

bool t_TakeMenuEvent() {
  std::lock_guard guard(menu_lock);
  bool took = !menu_events.empty();
  if (took) {
    t_CurrentMenuEvent = std::move(menu_events.front());
    menu_events.pop_front();
  }
  t_MenuPending.store(!menu_events.empty(), std::memory_order_relaxed);
  return took;
}

// Takes the window's oldest event and leaves the others in order. The bit stays set while events
// of other windows remain.
bool t_TakeMouseEventOf(uint8_t window) {
  EventQueue& q = queue_of(t_Queue::Mouse);
  std::lock_guard guard(q.lock);
  for (auto it = q.events.begin(); it != q.events.end(); ++it) {
    if (it->Window != window) continue;
    t_CurrentMouseEvent = std::move(*it);
    q.events.erase(it);
    t_MousePending.store(!q.events.empty(), std::memory_order_relaxed);
    return true;
  }
  return false;
}

size_t t_QueueLength(t_Queue queue) {
  EventQueue& q = queue_of(queue);
  std::lock_guard guard(q.lock);
  return q.events.size();
}

// Copies the last event appended without removing it or touching the current record; event is
// unchanged when the queue is empty.
bool t_NewestEvent(t_Queue queue, t_Event& event) {
  EventQueue& q = queue_of(queue);
  std::lock_guard guard(q.lock);
  if (q.events.empty()) return false;
  event = q.events.back();
  return true;
}

bool t_NewestMenuEvent(t_MenuEvent& event) {
  std::lock_guard guard(menu_lock);
  if (menu_events.empty()) return false;
  event = menu_events.back();
  return true;
}

void t_ClearQueue(t_Queue queue) {
  EventQueue& q = queue_of(queue);
  std::lock_guard guard(q.lock);
  q.events.clear();
  flag_of(queue).store(false, std::memory_order_relaxed);
}

// Drops all queued events with this item title, whatever their menu; one already taken is not
// affected.
void t_DropMenuEvents(std::string_view item) {
  std::lock_guard guard(menu_lock);
  std::erase_if(menu_events, [item](const t_MenuEvent& e) { return e.ItemTitle == item; });
  t_MenuPending.store(!menu_events.empty(), std::memory_order_relaxed);
}

size_t t_MenuQueueLength() {
  std::lock_guard guard(menu_lock);
  return menu_events.size();
}

// Takes one event a call. The action runs after the queue's lock is released, so it may use the
// queue itself.
void t_ServeMouseQueue() {
  if (t_TakeEvent(t_Queue::Mouse) && t_CurrentMouseEvent.CloseBox) t_CloseBoxAction(t_CurrentMouseEvent.Window);
}

// Empties the queues and the current records, but leaves t_CloseBoxAction as set and wakes no
// waiters.
void t_ResetEvents() {
  for (auto& q : queues) {
    std::lock_guard guard(q.lock);
    q.events.clear();
  }
  {
    std::lock_guard guard(menu_lock);
    menu_events.clear();
  }
  // The debugger's bits are not an event's: they stay as the debugger left them.
  t_PendingBits.fetch_and(CPU68_PENDING_DEBUG | CPU68_PENDING_BREAKPOINTS, std::memory_order_relaxed);
  keys_ended.store(false, std::memory_order_relaxed);
  t_CurrentKeyEvent = t_CurrentMouseEvent = t_CurrentFileEvent = t_Event{};
  t_CurrentMenuEvent = t_MenuEvent{};
}

// The bits are tested first so that an idle run loop takes no lock. At most one menu and one mouse
// event are served per call, the menu first.
void t_ServeRunLoopEvents(void (*menu)()) {
  if (t_MenuPending.load() && t_TakeMenuEvent()) menu();
  if (t_MousePending.load()) t_ServeMouseQueue();
}

namespace {

// A run loop without start-up (tests, benchmarks) serves the queues as well.
struct EventHookAtLoad {
  EventHookAtLoad() {
    // A hook already in place is kept.
    if (cpu68_EventHook == nullptr) cpu68_EventHook = t_ServeRunLoopEvents;
  }
} event_hook_at_load;

}  // namespace
