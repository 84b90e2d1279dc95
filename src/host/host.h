// The only door from the system to the platform. The terminal asks the host for
// views, windows, the pasteboard, the beep and the main thread through the Host
// installed at start; the desktop build installs its toolkit host, tests and the
// command line install the headless one. Nothing here names a toolkit.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Opaque handles; each host implementation defines what they are.
struct host_View;
struct host_Window;

// Points, origin at the lower left of the screen.
struct host_Rect {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

struct host_Color {
  uint8_t Alpha = 255, Red = 0, Green = 0, Blue = 0;
};

// A key press as the host reports it: the virtual key code of the key's
// position, the characters it typed (UTF-8, empty for a dead key), the modifier
// flags (bits 16..23: Caps Lock, Shift, Control, Option, Command, numeric pad,
// Help, Function) and the time in seconds since 1 January 2001.
struct host_KeyEvent {
  int KeyCode = 0;
  std::string Characters;
  uint64_t ModifierFlags = 0;
  double Time = 0;
};

// A mouse click: held buttons (bit 0 left, bit 1 right), modifier flags as for
// keys, time, and the location in the host window in points from the lower left.
struct host_MouseEvent {
  int Buttons = 0;
  uint64_t ModifierFlags = 0;
  double Time = 0;
  double X = 0, Y = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Main thread: all view and window calls are made there.
  virtual bool IsMainThread() = 0;
  virtual void RunOnMainThread(const std::function<void()>& work) = 0;  // waits for it
  virtual void PostToMainThread(std::function<void()> work) = 0;       // does not wait

  // Views of guest windows 0..7 and the shell's windows 8..12; nullptr when missing.
  virtual host_View* View(int window) = 0;
  virtual host_Window* WindowOfView(host_View* view) = 0;
  virtual host_Window* ShellWindow(int window) = 0;

  virtual host_Rect Frame(host_Window* window) = 0;
  virtual void SetFrame(host_Window* window, host_Rect frame) = 0;
  virtual host_Rect ScreenFrame(host_Window* window) = 0;  // the screen that shows it
  virtual bool IsVisible(host_Window* window) = 0;
  virtual void SetVisible(host_Window* window, bool visible) = 0;
  virtual void OrderFront(host_Window* window) = 0;
  virtual void SetTitle(host_Window* window, std::string_view title) = 0;
  virtual void SetTitleVisible(host_Window* window, bool visible) = 0;
  virtual void SetBackground(host_Window* window, host_Color color) = 0;
  virtual int TitleBarHeight() = 0;

  // Redraw the view now (immediately) or mark it as needing display.
  virtual void RequestRedraw(host_View* view, bool immediately) = 0;

  virtual std::string PasteboardText() = 0;
  virtual void SetPasteboardText(std::string_view text) = 0;
  virtual void Beep() = 0;
  // A line of text under a guest window (the desktop shows why the monitor's
  // last run ended there); "" hides it. Hosts without one ignore it.
  virtual void SetStatusLine(int /*window*/, std::string_view /*text*/) {}

  virtual std::string ResourceFolder() = 0;   // where fonts and the ROM live, with a final "/"
  virtual std::string ApplicationPath() = 0;  // its last component names the windows
};

// A host that has nothing: no views, no windows, an empty pasteboard. In force
// until a real one is installed, so a routine never meets a null host.
class host_NullHost : public Host {
 public:
  bool IsMainThread() override { return true; }
  void RunOnMainThread(const std::function<void()>& work) override { work(); }
  void PostToMainThread(std::function<void()> work) override { work(); }
  host_View* View(int) override { return nullptr; }
  host_Window* WindowOfView(host_View*) override { return nullptr; }
  host_Window* ShellWindow(int) override { return nullptr; }
  host_Rect Frame(host_Window*) override { return {}; }
  void SetFrame(host_Window*, host_Rect) override {}
  host_Rect ScreenFrame(host_Window*) override { return {}; }
  bool IsVisible(host_Window*) override { return false; }
  void SetVisible(host_Window*, bool) override {}
  void OrderFront(host_Window*) override {}
  void SetTitle(host_Window*, std::string_view) override {}
  void SetTitleVisible(host_Window*, bool) override {}
  void SetBackground(host_Window*, host_Color) override {}
  int TitleBarHeight() override { return 0; }
  void RequestRedraw(host_View*, bool) override {}
  std::string PasteboardText() override { return {}; }
  void SetPasteboardText(std::string_view) override {}
  void Beep() override {}
  std::string ResourceFolder() override { return "./"; }
  std::string ApplicationPath() override { return "qv64"; }
};

// The implementation of an outbound interface that is in force: installed
// once at start, before any thread asks; nullptr puts the fallback back, so a
// routine never meets a null one.
template <class Interface>
class host_Slot {
 public:
  explicit constexpr host_Slot(Interface* fallback) : fallback_(fallback), current_(fallback) {}
  void Install(Interface* installed) { current_.store(installed ? installed : fallback_, std::memory_order_relaxed); }
  Interface* Get() const { return current_.load(std::memory_order_relaxed); }

 private:
  Interface* const fallback_;
  std::atomic<Interface*> current_;
};

namespace host_detail {
inline host_NullHost null_host;
inline host_Slot<Host> current{&null_host};
}  // namespace host_detail

inline void host_Install(Host* host) { host_detail::current.Install(host); }
inline Host& host() { return *host_detail::current.Get(); }

// Runs work on the main thread: directly when already there, else waiting for it.
inline void host_OnMain(const std::function<void()>& work) {
  if (host().IsMainThread()) work();
  else host().RunOnMainThread(work);
}
