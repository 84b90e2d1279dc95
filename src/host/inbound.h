// The one door from the platform into the system: everything a host's
// application object, views and menus may call. A host includes this header
// and the outbound interfaces beside it (host.h, text_windows.h,
// shell_host.h), and nothing else of the system. Every call is made on the
// main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

// ---- The launch

// The host utilities, the menus and the program thread; false, with nothing
// started, when there is no program. Once the host is installed.
bool startup_Launch(std::function<void()> program);
// The application is about to end: the program's termination hook, then the
// printer file (--printer) is written.
void shell_CallTerminationHook();

// ---- Keys and mouse

// View callbacks of View00..View07.
void viewKeyDown(uint8_t window, const host_KeyEvent& event);
void viewMouseDown(uint8_t window, const host_MouseEvent& event, bool right);
// Host absolute time: seconds since 1 January 2001, the time stamp of events.
double t_AbsoluteTime();
// The close box of a guest window hides it.
void t_WindowVisible(uint8_t window, bool visible);

// ---- The menu model and the selection

struct shell_MenuItem {
  std::string Title = {};  // "" is a separator
  int64_t Tag = 0;         // 0: no tag
  std::string KeyChar = {};
  uint64_t KeyMods = 0;
};

struct shell_Menu {
  std::string Title = {};
  std::vector<shell_MenuItem> Items = {};
};

// The menu bar, read and changed on the main thread only. Starts as the
// shell's default menus.
std::vector<shell_Menu>& shell_Menus();

// The item that was chosen, as the desktop reports it.
struct shell_MenuSender {
  bool HasMenu = false;
  std::string MenuTitle, ItemTitle, KeyChar;
  uint64_t KeyMods = 0;
  int64_t Tag = 0;  // 0: the item has no tag
};

void t_MenuEventHandler(const shell_MenuSender& item);

// ---- The window picture

// Width x Height pixels, rows from the top; each pixel the word 0xAARRGGBB with
// alpha 255 (premultiplied ARGB, what the desktop host draws directly).
struct t_Image {
  int64_t Width = 0;
  int64_t Height = 0;
  std::vector<uint32_t> Pixels;
};

// The picture of a visible, initialised window; none otherwise.
std::optional<t_Image> t_WindowImage(uint8_t window);
// The same into an image whose buffer is reused between frames.
bool t_WindowImage(uint8_t window, t_Image& image);
// A view's presentation of its window: VerticalBlank is false while it builds
// the picture. Returns whether a picture was made.
bool t_PresentWindow(uint8_t window, t_Image& image);

// Whether terminal memory and the window table exist, and guest window n in them.
bool t_TerminalStarted();
bool t_WindowInitialized(int window);
// Margins and picture size of guest window n; zero before it is initialised.
struct t_ViewGeometry {
  double BorderWidth = 0, BorderHeight = 0, Width = 0, Height = 0;
};
t_ViewGeometry t_WindowGeometry(int window);
// The text screen of a window, lines ended by lineEnd.
std::string t_GetScreen(uint8_t window, std::string_view lineEnd);

// ---- Documents opened

// Queues the file event and starts the file hook; 0 on success, the
// document error for an empty path (nothing queued).
int64_t shell_DocumentReadFromPath(std::string_view path);
