/*
 * A menu selection enters at t_MenuEventHandler, which describes it as an event and looks its tag
 * up in the action table. A match is carried out first and the event queued afterwards, so a path
 * chosen in a panel is already in the table when the program handles the event. A selection
 * without an entry is only queued, followed by a call of the menu hook. The program reads and
 * replaces entries as whole copies made on the main thread, while its two hooks are shared between
 * threads under a mutex.
 */
#include "startup/shell/menu_actions.h"

#include <mutex>

#include "host/host.h"
#include "host/shell_host.h"
#include "host/text_windows.h"
#include "printer/printer.h"
#include "startup/shell/panels.h"
#include "events/events.h"
#include "terminal/fonts.h"
#include "terminal/host_windows.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/utf8.h"

namespace {

// The menu-action table, the main thread's: filled at start-up before the
// menus exist, then read and changed only there (other threads go through
// host_OnMain).
std::vector<t_MenuAction> actions;

// Guards both hooks. A hook is copied under the lock and called after its release, so a hook that
// installs another one does not deadlock.
std::mutex hook_lock;
std::function<void()> window_hook;
std::function<void()> termination_hook;

void beep() { host().Beep(); }

// The number is used as an index unchecked: the caller derives it from actions 213 to 228, which
// gives 0 to 7.
void show_guest_window(int n) {
  if (!t_Windows[n].Initialized) {
    logline("t_MenuEventHandler", "Window #" + std::to_string(n) + " not initialized.");
    beep();
    return;
  }
  t_WindowFront(uint8_t(n));
}

void copy_picture() {
  int front = host_Shell().FrontWindow();
  if (front < 0 || front > 7 || !host_Shell().CopyPicture(front)) beep();
}

// Carriage returns (alone or before a line feed) become the host's line feeds.
std::string host_line_feeds(const std::string& text) {
  // A return before a line feed is dropped because the line feed itself is copied next:
  // "a\r\nb\rc" becomes "a\nb\nc". A return at the very end also becomes a line feed.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') out += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
  }
  return out;
}

// Windows 0 to 7 supply their text directly; the printer and console windows count only while they
// have a text view. With any other window in front the bell rings and the pasteboard is not
// touched.
void copy_text() {
  int front = host_Shell().FrontWindow();
  if (front >= 0 && front <= 7) {
    host().SetPasteboardText(t_HostText(uint8_t(front)));
  } else if ((front == host_PrinterWindow || front == host_ConsoleWindow) &&
             host_TextWindowsInstalled()->HasTextView(front)) {
    host().SetPasteboardText(host_line_feeds(p_ViewText(front)));
  } else {
    beep();
  }
}

// After clearing the printer or console window: a missing window is logged
// and rings the bell.
void cleared(bool done, const char* window) {
  if (done) return;
  logline("t_MenuEventHandler", std::string(window) + " window is nil, resource undefined.");
  beep();
}

void window_action() {
  int front = host_Shell().FrontWindow();
  if (front < 0 || front > 7) {
    beep();
    return;
  }
  std::function<void()> hook;
  {
    std::lock_guard guard(hook_lock);
    hook = window_hook;
  }
  if (hook) hook();
  else beep();
}

void set_visible(int window, bool visible) {
  if (visible) t_WindowFront(uint8_t(window));
  else t_WindowVisible(uint8_t(window), false);
}

}  // namespace

int64_t shell_Milliseconds() { return t_AbsoluteMilliseconds(); }

std::vector<t_MenuAction>& shell_MenuActions() { return actions; }

// Each entry starts with its action equal to its tag, so tag 205 carries out action 205 until the
// program replaces the entry. Clearing first lets a reset call this again without doubling the
// table.
void shell_InitMenuActions() {
  actions.clear();
  for (int64_t tag = 200; tag <= 231; ++tag) actions.push_back({tag, tag, {}, {}, {}, {}, {}});
  for (int64_t tag = 110; tag <= 114; ++tag) actions.push_back({tag, tag, {}, {}, {}, {}, {}});
}

// The result is read right after host_OnMain, so this relies on that call returning only once the
// work is done. Without a match the caller's entry stays as it was.
bool shell_GetMenuAction(int64_t tag, t_MenuAction& entry) {
  bool found = false;
  host_OnMain([&] {
    for (const auto& a : actions)
      if (a.Tag == tag) {
        entry = a;
        found = true;
        return;
      }
  });
  return found;
}

// The tag selects the entry and cannot change by this, but the action can: a menu item may be
// given the work of another.
bool shell_SetMenuAction(const t_MenuAction& entry) {
  bool found = false;
  host_OnMain([&] {
    for (auto& a : actions)
      if (a.Tag == entry.Tag) {
        a = entry;
        found = true;
        return;
      }
  });
  return found;
}

// The entry's action, not its tag, selects the work. True means that the number was known, not
// that the work succeeded: a copy that only rang the bell also returns true.
bool shell_DoMenuAction(t_MenuAction& entry) {
  auto action = entry.Action;
  switch (action) {
    case 100:
    case 101: {
      auto path = action == 100 ? choosefile(entry.Title, entry.Note, entry.FileTypes, true, false)
                                : choosesavefile(entry.FileName, entry.Title, entry.Note, entry.FileTypes);
      // "/a/b.txt" leaves "b.txt" as the name; a path without a slash is the name itself, and an
      // empty path empties both fields.
      auto slash = path.rfind('/');
      entry.FileName = slash == std::string::npos ? path : path.substr(slash + 1);
      entry.FilePath = path;
      return true;
    }
    case 110: copy_picture(); return true;
    case 111: copy_text(); return true;
    case 112: cleared(p_ClearPrinter(), "Virtual printer"); return true;
    case 113: window_action(); return true;
    case 114: cleared(p_ClearConsole(), "System console"); return true;
    case 200:
      for (int n = 0; n <= 12; ++n) t_WindowVisible(uint8_t(n), false);
      return true;
    case 201: {
      int front = host_Shell().FrontWindow();
      if (front >= 0) t_WindowVisible(uint8_t(front), false);
      return true;
    }
    // In these pairs the odd action shows the window and the even one hides it.
    case 205: case 206: set_visible(12, action == 205); return true;
    case 207: case 208: set_visible(11, action == 207); return true;
    case 209: case 210: set_visible(9, action == 209); return true;
    case 211: case 212: set_visible(8, action == 211); return true;
    case 229: case 230: set_visible(10, action == 229); return true;
    default: break;
  }
  if (action >= 213 && action <= 228) {
    // 213 + 2n shows guest window n, 214 + 2n hides it.
    int n = int(action - 213) / 2;
    if ((action - 213) % 2 == 0) show_guest_window(n);
    else t_WindowVisible(uint8_t(n), false);
    return true;
  }
  return false;
}

void t_MenuEventHandler(const shell_MenuSender& item) {
  t_MenuEvent event;
  event.Kind = item.HasMenu ? 3 : 0;
  event.MenuTitle = item.MenuTitle;
  event.ItemTitle = item.ItemTitle;
  event.ItemKeyChar = item.KeyChar;
  event.ItemKeyMods = item.KeyMods;
  size_t at = 0;
  // Only the first character of the key equivalent counts; an empty one gives 0 without being
  // decoded.
  event.ItemKeyAsc = item.KeyChar.empty() ? 0 : int64_t(utf8_next(item.KeyChar, at));
  event.ItemAction = item.Tag;
  event.Time = shell_Milliseconds();

  // Points into the table itself, so that what a panel action writes is kept there. The table must
  // not be rebuilt while the action runs.
  t_MenuAction* entry = nullptr;
  if (item.HasMenu && item.Tag != 0)
    for (auto& a : actions)
      if (a.Tag == item.Tag) {
        entry = &a;
        break;
      }
  if (entry) shell_DoMenuAction(*entry);
  t_QueueMenuEvent(event);
  if (!entry) t_CallMenuHookAsync();
}

void shell_SetWindowHook(std::function<void()> hook) {
  std::lock_guard guard(hook_lock);
  window_hook = std::move(hook);
}

void shell_SetTerminationHook(std::function<void()> hook) {
  std::lock_guard guard(hook_lock);
  termination_hook = std::move(hook);
}

// The hook runs before the printer file is written, so what it prints can still reach that file.
void shell_CallTerminationHook() {
  std::function<void()> hook;
  {
    std::lock_guard guard(hook_lock);
    hook = termination_hook;
  }
  if (hook) hook();
  // The desktop ends without returning to start-up: the printer file is final now.
  p_WritePrinterFile();
}

// The lock covers only the hooks; the table has none, so this belongs on the main thread.
void shell_ResetMenuActions() {
  shell_InitMenuActions();
  std::lock_guard guard(hook_lock);
  window_hook = nullptr;
  termination_hook = nullptr;
}
