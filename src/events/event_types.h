// The records of the event queues and the pending flags over the processor's
// pending word.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "events/pending.h"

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
// The four flags are bits of the processor's pending word (events/pending.h).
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
