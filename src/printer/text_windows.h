// The host side of the three text windows (pasteboard 8, printer 9, console 10).
// The desktop host implements it next to its Host; without one every window is
// missing. All calls are made on the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

inline constexpr int p_PasteboardWindow = 8;
inline constexpr int p_PrinterWindow = 9;
inline constexpr int p_ConsoleWindow = 10;

class p_TextWindows {
 public:
  virtual ~p_TextWindows() = default;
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

// nullptr puts back "no windows".
void p_InstallTextWindows(p_TextWindows* windows);
p_TextWindows* p_TextWindowsInstalled();  // never null

// Runs work on the main thread and waits: directly when already there, else
// posted and polled every millisecond, so the main thread is never blocked
// waiting for the caller.
void p_OnMainPolled(const std::function<void()>& work);
