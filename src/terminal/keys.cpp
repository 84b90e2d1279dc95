// Key and mouse translation into queued events, the takes, and the hooks.
#include "terminal/keys.h"

#include <mutex>

#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/threads.h"
#include "utilities/utf8.h"

namespace {

// Translates host key and mouse events into queued t_Event records and takes them off again for
// the program. A key press passes the window checks in viewKeyDown, then t_KeyEventHandler seeks a
// one-byte code: first in kKeyTable, then in the character itself, then in the function key range.
// A character with no code is queued as a refused key. A mouse press is converted to picture
// coordinates and queued, after which the mouse hook starts in the background. The take functions
// read the current-event record that a successful take leaves behind. hook_lock guards both hooks.
std::mutex hook_lock;
std::function<void()> mouse_hook;
std::function<void()> menu_hook;

// The hook is copied under the lock and run without it, so a hook may itself set or clear hooks
// without deadlock, and replacing it does not destroy the copy in use. thread_name is kept as a
// bare pointer and must outlive the thread; the callers pass string literals.
void call_hook_async(std::function<void()>& hook, const char* thread_name) {
  std::function<void()> h;
  {
    std::lock_guard guard(hook_lock);
    h = hook;
  }
  startbackground([h, thread_name] {
    if (threadnumber() >= 3) setthreadname(thread_name);
    if (h) h();
  });
}

// What must hold for a table row to apply: the first character typed, no character at all, a
// modifier, or nothing. ControlNoOption differs from the rest, as it switches the output instead
// of giving a key value.
enum class When { Char, Char2, Empty, EmptyShift, CharOption, EmptyOption, Always, Option, ControlNoOption };

// v1 is the result for c1 and v2 the one for c2. In EmptyShift rows v1 is the result with Shift
// and v2 without. cursor only marks the event as a cursor key.
struct KeyRow {
  int code;
  When when;
  char32_t c1, c2;
  int v1, v2;
  bool cursor;
};

// Keys of positions whose characters have no one-byte code of their own, and
// the cursor and editing keys, keyed by the host's virtual key code.
constexpr KeyRow kKeyTable[] = {
    {0, When::Char, 0xE5, 0, 0xB0, 0, false},     {1, When::Char, 0x201A, 0, 0xA8, 0, false},
    {2, When::Char, 0x2202, 0, 0xAD, 0, false},   {3, When::Char, 0x192, 0, 0x82, 0, false},
    {4, When::Char, 0xAA, 0, 0x83, 0, false},     {7, When::Char, 0x2248, 0, 0x84, 0, false},
    {9, When::Char, 0x221A, 0, 0xFD, 0, false},   {10, When::Empty, 0, 0, 0x5E, 0, false},
    {11, When::Char, 0x222B, 0, 0xDE, 0, false},  {13, When::Char, 0x2211, 0, 0xDD, 0, false},
    {14, When::Char, 0x20AC, 0, 0xA4, 0, false},  {16, When::Char, 0x3A9, 0, 0x80, 0, false},
    {17, When::Char, 0x2020, 0, 0xBD, 0, false},  {19, When::Char, 0x201C, 0, 0xA3, 0, false},
    {24, When::EmptyShift, 0, 0, 0x60, 0xB4, false}, {27, When::Char, 0xBF, 0, 0xA6, 0, false},
    {29, When::Char, 0x2260, 0, 0xAC, 0, false},  {32, When::Empty, 0, 0, 0xAF, 0, false},
    {33, When::Char, 0x2022, 0, 0xB8, 0, false},  {34, When::Char, 0x2044, 0, 0x81, 0, false},
    {35, When::Char2, 0x3C0, 0x220F, 0xF0, 0xD0, false}, {37, When::CharOption, 0x0C, 0, 0, 0, false},
    {38, When::Char, 0xBA, 0, 0xB7, 0, false},    {40, When::Char, 0x2206, 0, 0xFE, 0, false},
    {41, When::Char, 0x153, 0, 0xBE, 0, false},   {42, When::Char, 0x2018, 0, 0xB4, 0, false},
    {43, When::Char, 0x221E, 0, 0xFF, 0, false},  {44, When::Char, 0x2013, 0, 0x9A, 0, false},
    {45, When::EmptyOption, 0, 0, 0x7E, 0, false}, {47, When::Char, 0x2026, 0, 0xBF, 0, false},
    {48, When::Char, 0x19, 0, 0x14, 0, false},    {50, When::Char2, 0x2264, 0x2265, 0xC5, 0xC6, false},
    {51, When::Always, 0, 0, 0x7F, 0, false},     {71, When::Always, 0, 0, 0x1B, 0, false},
    {76, When::Always, 0, 0, 0x0D, 0, false},     {82, When::Option, 0, 0, 0xD8, 0, false},
    {83, When::Option, 0, 0, 0xB9, 0, false},     {84, When::Option, 0, 0, 0xB2, 0, false},
    {85, When::Option, 0, 0, 0xB3, 0, false},     {86, When::Option, 0, 0, 0xAA, 0, false},
    {87, When::Option, 0, 0, 0xD7, 0, false},     {88, When::Option, 0, 0, 0xBA, 0, false},
    {89, When::Option, 0, 0, 0xE5, 0, false},     {91, When::Option, 0, 0, 0xE6, 0, false},
    {92, When::Option, 0, 0, 0xBC, 0, false},     {89, When::ControlNoOption, 0, 0, 0, 0, false},
    {91, When::ControlNoOption, 0, 0, 2, 0, false}, {92, When::ControlNoOption, 0, 0, 1, 0, false},
    {115, When::Always, 0, 0, 2, 0, true},        {116, When::Always, 0, 0, 18, 0, true},
    {117, When::Always, 0, 0, 7, 0, false},       {119, When::Always, 0, 0, 5, 0, true},
    {121, When::Always, 0, 0, 3, 0, true},        {123, When::Always, 0, 0, 8, 0, true},
    {124, When::Always, 0, 0, 21, 0, true},       {125, When::Always, 0, 0, 10, 0, true},
    {126, When::Always, 0, 0, 11, 0, true},
};

constexpr uint64_t kShift = 1u << 17, kControl = 1u << 18, kOption = 1u << 19;

// The host's function keys: F1 at U+F704 up to the last defined key at U+F74F.
constexpr char32_t kFirstFunctionKey = 0xF704, kLastFunctionKey = 0xF74F;

// The flags start at bit 16: 0x120000 has bits 17 and 20 set, giving Mods 0x12 with Shift and
// Command pressed. Bit 23 is left to the callers, because key events store it in FnPressed and
// mouse events in FunctionKeyPressed.
void fill_modifiers(t_Event& e, uint64_t m) {
  e.Mods = int64_t((m >> 16) & 0xFFFF);
  e.CapsLockPressed = m >> 16 & 1;
  e.ShiftPressed = m >> 17 & 1;
  e.ControlPressed = m >> 18 & 1;
  e.OptionPressed = m >> 19 & 1;
  e.CommandPressed = m >> 20 & 1;
  e.NumericPadPressed = m >> 21 & 1;
  e.HelpPressed = m >> 22 & 1;
}

}  // namespace

void t_KeyEventHandler(uint8_t window, const host_KeyEvent& event) {
  int k = event.KeyCode;
  uint64_t m = event.ModifierFlags;
  size_t at = 0;
  // Only the first character decides the value; the whole string still travels in Description.
  char32_t v = event.Characters.empty() ? 0 : utf8_next(event.Characters, at);
  // Kept apart from v, which is 0 both for no characters and for a NUL character.
  bool empty = event.Characters.empty();

  // -1 means no row has matched yet. It cannot be 0, which is a valid key value.
  int64_t value = -1;
  bool cursor = false, function = false;
  if (k < 127) {
    // The first row that holds wins, and a row that does not hold lets the search go on. Codes 89,
    // 91 and 92 rely on this, having an Option row and later a ControlNoOption row.
    for (const KeyRow& row : kKeyTable) {
      if (row.code != k) continue;
      bool holds = false;
      int chosen = row.v1;
      switch (row.when) {
        case When::Char: holds = !empty && v == row.c1; break;
        case When::Char2:
          holds = !empty && (v == row.c1 || v == row.c2);
          // Key 35 gives 0xF0 for U+03C0 and 0xD0 for U+220F.
          chosen = v == row.c1 ? row.v1 : row.v2;
          break;
        case When::Empty: holds = empty; break;
        case When::EmptyShift:
          holds = empty;
          // Key 24 gives 0x60 with Shift and 0xB4 without.
          chosen = (m & kShift) ? row.v1 : row.v2;
          break;
        case When::CharOption: holds = !empty && v == row.c1 && (m & kOption); break;
        case When::EmptyOption: holds = empty && (m & kOption); break;
        case When::Always: holds = true; break;
        case When::Option: holds = (m & kOption) != 0; break;
        case When::ControlNoOption:
          if ((m & kControl) && !(m & kOption)) {
            // Control with key 89, 92 or 91 selects output 0, 1 or 2. Returning here keeps the
            // press out of the key queue.
            t_RedirectOutput(window, row.v1);
            return;  // a switch, not a key
          }
          break;
      }
      if (holds) {
        value = chosen;
        cursor = row.cursor;
        break;
      }
    }
  }
  if (value < 0) {
    // With no matching row the character is its own code, so A is 65. A press without characters
    // has v 0 and is queued with value 0.
    if (v <= 0xFF) {
      value = v;
    } else if (v >= kFirstFunctionKey && v <= kLastFunctionKey) {
      // F1 becomes 0xF704 - 0xF683 = 129 and the last key, U+F74F, becomes 204. Table codes use
      // the same range (key 34 can also give 0x81, which is 129), so FunctionKeyPressed is what
      // tells them apart.
      value = int64_t(v) - 0xF683;
      function = true;
    } else {
      t_QueueRefusedKey(window, event.Characters);  // no one-byte code
      return;
    }
  }
  t_Event e;
  e.Kind = 1;
  e.Index = k;
  e.Description = event.Characters;
  e.Value = value;
  e.Window = window;
  // Seconds become whole milliseconds, with the fraction cut off.
  e.Time = int64_t(event.Time * 1000.0);
  fill_modifiers(e, m);
  e.FnPressed = m >> 23 & 1;
  e.CursorKeyPressed = cursor;
  e.FunctionKeyPressed = function;
  t_QueueEvent(t_Queue::Key, e);
}

void t_MouseEventHandler(uint8_t window, const host_MouseEvent& event, double xf, double yf) {
  int64_t x = int64_t(xf), y = int64_t(yf);
  if (window > 7) {
    logline("t_MouseEventHandler", "Unknown window, AbsX = " + std::to_string(x) + ", AbsY = " + std::to_string(y));
  } else if (!t_TerminalReady.load(std::memory_order_relaxed) || !t_Windows[window].Initialized) {
    logline("t_MouseEventHandler", "Window #" + std::to_string(window) + " not initialized.");
  } else {
    const t_Window& w = t_Windows[window];
    // Takes off the border and turns y round, so that ClickY grows downwards. With border height
    // 10 and picture height 200, y = 210 gives row 0 and y = 11 gives row 199.
    int64_t cx = x - w.BorderWidth, cy = w.BorderHeight + w.Height - y;
    // Clicks outside the picture are still queued, with a mark instead of a coordinate: -1 for
    // left of it or above, -2 for right of it or below.
    if (cx < 0) cx = -1;
    else if (cx >= w.Width) cx = -2;
    if (cy < 0) cy = -1;
    else if (cy >= w.Height) cy = -2;
    t_Event e;
    e.Kind = 2;
    e.Index = event.Buttons;
    e.WindowX = x;
    e.WindowY = y;
    e.ClickX = cx;
    e.ClickY = cy;
    e.Window = window;
    e.Time = int64_t(event.Time * 1000.0);
    fill_modifiers(e, event.ModifierFlags);
    e.FunctionKeyPressed = event.ModifierFlags >> 23 & 1;
    t_QueueEvent(t_Queue::Mouse, e);
    logline("t_MouseEventHandler", "Graphic #" + std::to_string(window) + " window, X = " + std::to_string(cx) +
                                       ", Y = " + std::to_string(cy));
  }
  // Comes after queueing, so the hook's thread can find the event. It is also reached when the
  // window was refused above and nothing was queued, so a hook must cope with finding no event.
  call_hook_async(mouse_hook, "t_EventMouse");
  logline("t_MouseEventHandler", "Calling program mouse handler asynchronously.");
}

void viewKeyDown(uint8_t window, const host_KeyEvent& event) {
  // The range test must stay first, as it keeps the index into t_Windows valid.
  if (window > 7 || !t_TerminalReady.load(std::memory_order_relaxed) || !t_Windows[window].Initialized) {
    logline("viewKeyDown", "Graphic window (" + std::to_string(window) + ") not initialized.");
    return;
  }
  // A window that ignores events drops the key without a log line.
  if (!t_Windows[window].IgnoreEvents) t_KeyEventHandler(window, event);
}

void viewMouseDown(uint8_t window, const host_MouseEvent& event, bool) {
  if (window > 7 || !t_TerminalReady.load(std::memory_order_relaxed) || !t_Windows[window].Initialized) {
    logline("viewMouseDown", "Graphic window (" + std::to_string(window) + ") not initialized.");
    return;
  }
  if (!t_Windows[window].IgnoreEvents) t_MouseEventHandler(window, event, event.X, event.Y);
}

// The press is queued instead of dropped, so the reader learns of it in order with the other keys.
// Value holds the marker t_RefusedKey and Description the characters; time and modifiers are not
// filled in.
void t_QueueRefusedKey(uint8_t window, std::string_view characters) {
  t_Event e;
  e.Kind = 1;
  e.Value = t_RefusedKey;
  e.Description = std::string(characters);
  e.Window = window;
  t_QueueEvent(t_Queue::Key, e);
}

// Returns -1 when there is no key. The flag is a quick first test; the take can still fail after
// it, for example if another thread got the key first.
int64_t t_GetKey() {
  if (!t_KeyPending.load(std::memory_order_relaxed)) return -1;
  if (!t_TakeEvent(t_Queue::Key)) return -1;
  return t_CurrentKeyEvent.Value;
}

// Returns {-1, -1} when the window fails the text check or has no mouse event to take. Otherwise
// the event is used up, and a second call reports the next one.
std::pair<int64_t, int64_t> t_GetMouseText(uint8_t window) {
  if (!t_CheckText("t_GetMouseText", window)) return {-1, -1};
  if (!t_TakeMouseEventOf(window)) return {-1, -1};
  const t_Font& f = t_Windows[window].Font;
  // Columns and lines count from 1: ClickX 17 with 8-pixel characters is 17 / 8 + 1 = 3. A font
  // width or height of 0 gives 1 instead of a division by zero.
  int64_t column = f.Width ? t_CurrentMouseEvent.ClickX / f.Width + 1 : 1;
  int64_t line = f.Height ? t_CurrentMouseEvent.ClickY / f.Height + 1 : 1;
  return {column, line};
}

// Two empty strings mean that no menu event was taken.
std::pair<std::string, std::string> t_GetMenuEvent() {
  if (!t_MenuPending.load(std::memory_order_relaxed) || !t_TakeMenuEvent()) return {};
  return {t_CurrentMenuEvent.MenuTitle, t_CurrentMenuEvent.ItemTitle};
}

// Passing an empty function removes the hook: call_hook_async tests its copy before calling it.
void t_SetMouseHook(std::function<void()> hook) {
  std::lock_guard guard(hook_lock);
  mouse_hook = std::move(hook);
}

void t_SetMenuHook(std::function<void()> hook) {
  std::lock_guard guard(hook_lock);
  menu_hook = std::move(hook);
}

void t_CallMenuHookAsync() { call_hook_async(menu_hook, "t_EventMenu"); }

// Both hooks go under a single lock. A call already started holds its own copy and still runs to
// its end.
void t_ResetKeyHooks() {
  std::lock_guard guard(hook_lock);
  mouse_hook = nullptr;
  menu_hook = nullptr;
}
