// Event queues between the main thread (which fills them) and the program and
// core threads (which take from them). Each queue has a lock of its own and a
// pending flag that the run loops read without a lock after every instruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "cpu/pending.h"

struct t_Event {
  int64_t Kind = 0;  // 1 key, 2 mouse, 4 file
  int64_t Index = 0;
  std::string Description;
  int64_t Value = 0;
  int64_t WindowX = 0, WindowY = 0;
  int64_t ClickX = 0, ClickY = 0;
  int64_t Mods = 0;
  uint8_t Window = 0;
  int64_t Time = 0;
  bool CloseBox = false;
  bool CapsLockPressed = false, ShiftPressed = false, ControlPressed = false, OptionPressed = false;
  bool CommandPressed = false, NumericPadPressed = false, HelpPressed = false, FnPressed = false;
  bool CursorKeyPressed = false, FunctionKeyPressed = false;
};

struct t_MenuEvent {
  int64_t Kind = 0;  // 3 for a menu item, 0 when the sender had no menu
  std::string MenuTitle, ItemTitle, ItemKeyChar;
  uint64_t ItemKeyMods = 0;
  int64_t ItemKeyAsc = 0;
  int64_t ItemAction = 0;
  int64_t Time = 0;
};

enum class t_Queue { Key, Mouse, File };  // menu events have a queue of their own

// Pending flags: whether the queue (probably) holds events. Read lock-free.
// The four flags are bits of the processor's pending word (cpu/pending.h).
enum : uint8_t {
  T_PENDING_KEY = CPU68_PENDING_KEY,
  T_PENDING_MOUSE = CPU68_PENDING_MOUSE,
  T_PENDING_MENU = CPU68_PENDING_MENU,
  T_PENDING_FILE = CPU68_PENDING_FILE
};
inline std::atomic<uint8_t>& t_PendingBits = cpu68_PendingBits;

class t_PendingFlag {
 public:
  explicit constexpr t_PendingFlag(uint8_t bit) : bit_(bit) {}
  t_PendingFlag(const t_PendingFlag&) = delete;
  t_PendingFlag& operator=(const t_PendingFlag&) = delete;

  bool load(std::memory_order order = std::memory_order_relaxed) const { return t_PendingBits.load(order) & bit_; }
  void store(bool set, std::memory_order order = std::memory_order_relaxed) {
    if (set) {
      t_PendingBits.fetch_or(bit_, order);
    } else {
      t_PendingBits.fetch_and(static_cast<uint8_t>(~bit_), order);
    }
  }

 private:
  uint8_t bit_;
};

extern t_PendingFlag t_KeyPending;
extern t_PendingFlag t_MousePending;
extern t_PendingFlag t_MenuPending;
extern t_PendingFlag t_FilePending;

// The last event taken of each kind. Only the taking thread writes them.
extern t_Event t_CurrentKeyEvent;
extern t_Event t_CurrentMouseEvent;
extern t_Event t_CurrentFileEvent;
extern t_MenuEvent t_CurrentMenuEvent;

// Appending sets the queue's pending flag.
void t_QueueEvent(t_Queue queue, const t_Event& event);
void t_QueueMenuEvent(const t_MenuEvent& event);

// Takes the oldest event into the current record. False (and nothing taken)
// when the queue is empty, whatever the pending flag said.
bool t_TakeEvent(t_Queue queue);
bool t_TakeMenuEvent();

// Takes the oldest mouse event of window w (the current mouse event); false if none.
bool t_TakeMouseEventOf(uint8_t window);

size_t t_QueueLength(t_Queue queue);
// Copies the newest queued event without taking it; false when the queue is empty.
bool t_NewestEvent(t_Queue queue, t_Event& event);
bool t_NewestMenuEvent(t_MenuEvent& event);
// Empties one queue and clears its flag (the output pause drops typed keys).
void t_ClearQueue(t_Queue queue);
size_t t_MenuQueueLength();

// Blocks until one of the pending flags in mask is set (T_PENDING_... bits):
// the line editors wait here for keys and events instead of polling.
void t_WaitForEvents(uint8_t mask);

// The run and monitor loops' service of the mouse queue: take one event and,
// when it asks for it, hide its window through t_CloseBoxAction.
void t_ServeMouseQueue();
// The run loops' service between two instructions (the processor's event
// hook): one menu event to the menu handler, one mouse event.
void t_ServeRunLoopEvents(void (*menu)());
// What a close box does; the window operations install the real action.
extern void (*t_CloseBoxAction)(uint8_t window);

// Empties every queue, clears the flags and the current events.
void t_ResetEvents();
