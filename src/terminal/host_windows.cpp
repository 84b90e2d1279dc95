// Geometry, visibility, titles and border colours of host windows; every host
// call is made on the main thread.
#include "terminal/host_windows.h"

#include <pthread.h>

#include <chrono>
#include <thread>

#include "terminal/image.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/log.h"

namespace {

// Numbers 0 to 7 are looked up through their view, higher ones as shell windows. The lambda fills
// found by reference, so the return below relies on host_OnMain having run it by then. Callers
// take null to mean that the host has no such window.
host_Window* host_window_of(uint8_t window) {
  host_Window* found = nullptr;
  host_OnMain([&] {
    found = window <= 7 ? host().WindowOfView(host().View(window)) : host().ShellWindow(window);
  });
  return found;
}

// The range test comes first because t_Windows is indexed last; a shell window number such as 8
// stops there and yields false.
bool guest_ready(uint8_t window) {
  return window <= 7 && t_TerminalReady.load(std::memory_order_relaxed) && t_Windows[window].Initialized;
}

}  // namespace

// Works out every measure first and then picks one by selector. A ready guest window answers from
// its t_Window record, any other window from its host frame. An unknown selector and a missing
// window both give 0.
int64_t t_WindowPos(uint8_t window, int64_t selector) {
  host_Window* hw = host_window_of(window);
  if (!hw) {
    logline("t_WindowPos", "Window does not exist.");
    return 0;
  }
  host_Rect frame, screen;
  host_OnMain([&] {
    frame = host().Frame(hw);
    screen = host().ScreenFrame(hw);
  });
  int64_t outer_w, outer_h, title, bw = 0, bh = 0;
  int64_t first_col = 0, first_line = 0, last_col, last_line, cols, lines, text_w, text_h;
  if (guest_ready(window)) {
    const t_Window& w = t_Windows[window];
    bw = w.BorderWidth, bh = w.BorderHeight, title = w.TitleHeight;
    // The picture plus a border on both sides, and the title once in the height. A 640 x 400
    // picture with borders of 10 and a title of 28 gives 660 x 448; selectors 8 and 9 undo this
    // and return 640 and 400, while 11 takes off only the title and returns 420.
    outer_w = w.Width + 2 * bw;
    outer_h = w.Height + 2 * bh + title;
    first_col = w.TextFirstColumn, first_line = w.TextFirstLine;
    last_col = w.TextLastColumn, last_line = w.TextLastLine;
    cols = last_col - first_col + 1, lines = last_line - first_line + 1;
    text_w = w.TextWidth, text_h = w.TextHeight;
  } else {
    // Without a ready guest record, pixels stand in for text cells and count from 0: a frame 800
    // wide has columns 0 to 799. The borders keep their initial 0, so selectors 8 and 10 agree.
    outer_w = int64_t(frame.Width), outer_h = int64_t(frame.Height);
    title = host().TitleBarHeight();
    last_col = outer_w - 1, last_line = outer_h - 1;
    cols = text_w = outer_w, lines = text_h = outer_h;
  }
  switch (selector) {
    case 0: return first_col;
    case 1: return first_line;
    case 2: return last_col;
    case 3: return last_line;
    case 4: return cols;
    case 5: return lines;
    case 6: return text_w;
    case 7: return text_h;
    case 8: return outer_w - 2 * bw;
    case 9: return outer_h - title - 2 * bh;
    case 10: return outer_w;
    case 11: return outer_h - title;
    case 12: return outer_h;
    case 13: return int64_t(frame.X);
    // Distance from the top of the screen to the top of the window, with frame.Y measured from the
    // bottom. On a screen 1080 high, a window 448 high at Y 100 gives 532. Selector 20 returns the
    // Y itself.
    case 14: return int64_t(screen.Height) - int64_t(frame.Y) - outer_h;
    case 15: return int64_t(screen.Width);
    case 16: return int64_t(screen.Height);
    case 17: return guest_ready(window) ? title : 0;
    case 18: return bw;
    case 19: return bh;
    case 20: return int64_t(frame.Y);
    default: return 0;
  }
}

// Width and height mean the content, without borders and title, and -1 keeps the present value of
// that argument. Only the host frame changes: for a guest window the Width and Height in t_Window
// stay as they were, and selectors 8 and 9 go on reporting those.
void t_WindowSize(uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height) {
  host_Window* hw = host_window_of(window);
  if (!hw) {
    logline("t_WindowSize", "Window does not exist.");
    return;
  }
  // The frame below is built from the guest record's borders and title height, which t_InitWindow
  // fills in.
  if (window <= 7 && !guest_ready(window)) {
    logline("t_WindowSize", "Window #" + std::to_string(window) + " not initialized.");
    return;
  }
  if (x == -1) x = t_WindowPos(window, 13);
  // Selector 20 and not 14, because SetFrame takes the same Y that Frame reports; the distance
  // from the top would move the window.
  if (y == -1) y = t_WindowPos(window, 20);
  if (width == -1) width = t_WindowPos(window, 8);
  if (height == -1) height = t_WindowPos(window, 9);
  host_Rect frame{double(x), double(y), double(width), double(height)};
  if (window <= 7) {
    const t_Window& w = t_Windows[window];
    frame.Width = double(width + 2 * w.BorderWidth);
    frame.Height = double(w.TitleHeight + height + 2 * w.BorderHeight);
  } else {
    // Shell windows have no recorded border, so the width passes unchanged and only the title bar
    // is added.
    frame.Height = double(height + host().TitleBarHeight());
  }
  host_OnMain([&] { host().SetFrame(hw, frame); });
}

void t_WindowCenter(uint8_t window) {
  host_Window* hw = host_window_of(window);
  if (!hw) {
    logline("t_WindowCenter", "Window does not exist.");
    return;
  }
  host_OnMain([&] {
    host_Rect frame = host().Frame(hw), screen = host().ScreenFrame(hw);
    // Adding the screen's own origin keeps the result on that screen when it does not start at 0.
    // A frame 660 wide on a screen 1920 wide at X 0 lands at 630.
    frame.X = screen.X + (screen.Width - frame.Width) / 2;
    frame.Y = screen.Y + (screen.Height - frame.Height) / 2;
    host().SetFrame(hw, frame);
  });
}

void t_WindowFront(uint8_t window) {
  host_Window* hw = host_window_of(window);
  if (!hw) {
    logline("t_WindowFront", "Window does not exist.");
    return;
  }
  // Shown before it is ordered to the front. For guest windows this also sets the Visible flag,
  // without which t_WindowImage makes no picture.
  t_WindowVisible(window, true);
  host_OnMain([&] { host().OrderFront(hw); });
}

void t_WindowVisible(uint8_t window, bool visible) {
  host_Window* hw = host_window_of(window);
  if (!hw) {
    // Only three shell windows have a message of their own; a guest window without a host window
    // gets the general one.
    switch (window) {
      case 8: logline("t_WindowVisible", "Pasteboard window is nil, resource undefined."); break;
      case 9: logline("t_WindowVisible", "Virtual printer window is nil, resource undefined."); break;
      case 10: logline("t_WindowVisible", "System console window is nil, resource undefined."); break;
      default: logline("t_WindowVisible", "Window does not exist."); break;
    }
    return;
  }
  if (window <= 7) {
    t_Window& w = t_Windows[window];
    // t_WindowImage reads this flag and returns false for a hidden window, so the last measured
    // duration is reset to 0 along with it.
    w.Visible = visible;
    if (!visible) w.UpdateDuration = 0;
  }
  host_OnMain([&] { host().SetVisible(hw, visible); });
}

void t_WindowTitle(uint8_t window, std::string_view title) {
  host_Window* hw = host_window_of(window);
  if (!hw) {
    logline("t_WindowTitle", "Window does not exist.");
    return;
  }
  host_OnMain([&] { host().SetTitle(hw, title); });
}

// Changes the host window only. The TitleHeight that t_WindowPos and t_WindowSize calculate with
// is set by t_InitWindow.
void t_WindowTitleVisible(uint8_t window, bool visible) {
  host_Window* hw = host_window_of(window);
  if (!hw) {
    logline("t_WindowTitleVisible", "Window does not exist.");
    return;
  }
  host_OnMain([&] { host().SetTitleVisible(hw, visible); });
}

void t_ColorBorder(uint8_t window, int64_t paletteIndex) {
  host_Window* hw = host_window_of(window);
  if (window <= 7 && !guest_ready(window)) {
    logline("t_ColorBorder", "Window #" + std::to_string(window) + " not initialized.");
    return;
  }
  if (!hw) {
    logline("t_ColorBorder", "Window does not exist.");
    return;
  }
  // The mask keeps any index within the 16 palette entries: 21 becomes 5, and -1 becomes 15.
  t_RGBColor c = t_Palette[paletteIndex & 15];
  if (window <= 7) t_Windows[window].RGBColorBorder = c;
  // The host gets a fixed alpha of 255, whatever Alpha the palette entry holds.
  host_OnMain([&] { host().SetBackground(hw, host_Color{255, c.Red, c.Green, c.Blue}); });
}

void t_QuitProgram(uint8_t window) {
  // The log line is written whole once the message is shown, not in pieces.
  std::string line = "Quitting current thread";
  // With a higher number, or without a host window, nothing is printed, but the log line is still
  // written and the thread still ends.
  if (window <= 12 && host_window_of(window)) {
    t_FullArea(window);
    t_CursorEnd(window);
    t_Htab(window, 1);
    t_DisplayMode(window, 0);
    t_Normal(window);
    t_Color(window, 1);
    t_Print(window, "(Programm Ende)");
    // Passing false asks for an immediate redraw instead of marking the view as needing display.
    t_WindowUpdate(window, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    line += " with message in window #" + std::to_string(window);
  }
  logline("t_QuitProgram", line + ".");
  // Unwinds the calling thread only; every other thread goes on.
  pthread_exit(nullptr);
}

bool t_TerminalStarted() { return t_TerminalReady.load(std::memory_order_relaxed); }

// Takes an int so that negative numbers can be refused before they index t_Windows;
// t_WindowGeometry leans on this check.
bool t_WindowInitialized(int window) {
  return window >= 0 && window <= 7 && t_TerminalStarted() && t_Windows[window].Initialized;
}

// A window that is not initialised yields a value-initialised geometry. Otherwise the order is
// border width, border height, picture width, picture height.
t_ViewGeometry t_WindowGeometry(int window) {
  if (!t_WindowInitialized(window)) return {};
  const t_Window& w = t_Windows[window];
  return {double(w.BorderWidth), double(w.BorderHeight), double(w.Width.load()), double(w.Height.load())};
}
