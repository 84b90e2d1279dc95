// The host side of the three text windows (pasteboard 8, printer 9, console 10).
// The desktop host implements it next to its Host; without one every window is
// missing. All calls are made on the main thread.
#pragma once

#include <string>
#include <string_view>

#include "host/host.h"

inline constexpr int host_PasteboardWindow = 8;
inline constexpr int host_PrinterWindow = 9;
inline constexpr int host_ConsoleWindow = 10;

class host_TextWindows {
 public:
  virtual ~host_TextWindows() = default;
  // Whether the window has its text view.
  virtual bool HasTextView(int window) = 0;
  virtual std::string ViewText(int window) = 0;
  // Replaces the whole text and redraws the view.
  virtual void SetViewText(int window, std::string_view text) = 0;
  // The one-line field above the printer and console text; false when missing.
  virtual bool SetRulerText(int window, std::string_view text) = 0;
  // Plain text: no quote, dash or text substitution, no link or data detection,
  // a 12-point fixed-pitch font.
  virtual void PlainTextSettings(int window) = 0;
};

// Every window missing: in force until a desktop installs its windows.
class host_NoTextWindows final : public host_TextWindows {
 public:
  bool HasTextView(int) override { return false; }
  std::string ViewText(int) override { return {}; }
  void SetViewText(int, std::string_view) override {}
  bool SetRulerText(int, std::string_view) override { return false; }
  void PlainTextSettings(int) override {}
};

namespace host_detail {
inline host_NoTextWindows no_text_windows;
inline host_Slot<host_TextWindows> text_windows{&no_text_windows};
}  // namespace host_detail

// nullptr puts back "no windows".
inline void host_InstallTextWindows(host_TextWindows* windows) { host_detail::text_windows.Install(windows); }
// Never null.
inline host_TextWindows* host_TextWindowsInstalled() { return host_detail::text_windows.Get(); }
