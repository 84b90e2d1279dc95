// t_Print and its relatives: control codes, translated characters, and the
// monitor's byte printer.
#include <cstdio>

#include "terminal/deferred.h"
#include "events/events.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/utf8.h"

namespace {

// A missing font is logged under the caller's name, and t_Print and t_PrintSmart then give up
// before any code is handled, so not even a control code takes effect.
bool has_font(uint8_t window, const char* routine) {
  if (!t_Windows[window].Font.Data.empty()) return true;
  logline(routine, "Window #" + std::to_string(window) + " has no text font.");
  return false;
}

// One character of t_Print or t_PrintSmart.
void print_code(uint8_t window, int64_t code) {
  t_Window& w = t_Windows[window];
  // Below mode 3 a code under 32 is a command. From mode 3 up it goes to t_ApplyDisplayMode like
  // any other code, so a carriage return is then neither carried out here nor a point to pause at.
  if (code < 32 && w.TextDisplayMode < 3) {
    if (code == 13) t_PauseCheck(19, true);
    t_PrintControl(window, uint8_t(code));
    return;
  }
  t_Translated t = t_ApplyDisplayMode(window, code);
  int64_t c = t.Code;
  // Without this step the cast to a byte would wrap: code 321 would come out as 65, the letter A.
  // The ink set here in mode 4 lasts for this one question mark, as the saved colour returns
  // below.
  if (c >= 256) {
    if (w.TextDisplayMode == 4) t_Color(window, 1);
    c = '?';
  }
  if (c >= 0) {
    t_PrintSymbol(window, uint8_t(c), w.TextColor, w.TextHpos, w.TextVpos);
    t_CursorRight(window);
  }
  // t_ApplyDisplayMode may change both for a single character, so they go back even when nothing
  // was drawn.
  w.TextInverse = t.Inverse;
  w.TextColor = t.Colour;
}

// The user asks to stop long output: the newest menu event is "Stop", or a
// Ctrl-S pause was ended with Escape.
bool stop_requested() {
  // The flag is a cheap first test that spares a look into the menu queue at each line.
  if (t_MenuPending.load(std::memory_order_relaxed)) {
    t_MenuEvent newest;
    if (t_NewestMenuEvent(newest) && newest.ItemTitle == "Stop") return true;
  }
  t_Pause p = t_PauseCheck(19, true);
  return p.Paused && p.Key == 27;
}

}  // namespace

void t_Print(uint8_t window, std::string_view text) {
  if (!t_CheckText("t_Print", window) || !has_font(window, "t_Print")) return;
  t_DeferScope burst(window);
  // utf8_next moves i past the character it reads, so the loop has no step of its own.
  for (size_t i = 0; i < text.size();) print_code(window, utf8_next(text, i));
  // Text without a carriage return passes no pause check in print_code, so one is made here for
  // every call.
  t_PauseCheck(19, true);
}

void t_Print(uint8_t window, const Text& text) {
  if (!t_CheckText("t_Print", window) || !has_font(window, "t_Print")) return;
  t_DeferScope burst(window);
  for (uint8_t b : text.Elements) print_code(window, b);
  t_PauseCheck(19, true);
}

void t_PrintSmart(uint8_t window, const std::vector<uint8_t>& bytes) {
  if (!t_CheckText("t_PrintSmart", window) || !has_font(window, "t_PrintSmart")) return;
  t_DeferScope burst(window);
  for (uint8_t b : bytes) {
    // The carriage return is handled here and not in print_code, because the answer to the pause
    // matters: on a stop the rest of the bytes is dropped, this carriage return included.
    if (b == 13 && t_Windows[window].TextDisplayMode < 3) {
      if (stop_requested()) return;
      t_PrintControl(window, b);
      continue;
    }
    print_code(window, b);
  }
}

void t_PrintChar(uint8_t window, uint8_t code) {
  if (!t_CheckText("t_PrintChar", window)) return;
  // Control codes are not carried out here: a byte below 32 is translated like the others.
  t_Translated t = t_ApplyDisplayMode(window, code);
  t_Window& w = t_Windows[window];
  if (t.Code >= 0) {
    t_PrintSymbol(window, uint8_t(t.Code > 255 ? '?' : t.Code), w.TextColor, w.TextHpos, w.TextVpos);
    t_CursorRight(window);
  }
}

void t_PrintSpc(uint8_t window, int64_t count) {
  for (int64_t i = 0; i < count; ++i) t_PrintChar(window, ' ');
}

void t_PrintTab(uint8_t window, int64_t column, uint8_t fill) {
  if (!t_CheckText("t_PrintTab", window)) return;
  // The distance is taken once, before printing moves the cursor. From column 5 to column 9 it
  // prints 4 fills; at or beyond the target it prints none.
  int64_t n = column - t_Windows[window].TextHpos;
  for (int64_t i = 0; i < n; ++i) t_PrintChar(window, fill);
}

void t_PrintControl(uint8_t window, uint8_t code) {
  if (!t_CheckGraphicNumber("t_PrintControl", window)) return;
  t_Window& w = t_Windows[window];
  int64_t redirect = w.TextRedirectOutput;
  // Only redirection mode 1 with a usable text window goes on to the switch. Mode 2 sends the raw
  // byte to standard output and leaves the window alone, and other modes drop it.
  if (!t_TextUsable(window) || redirect != 1) {
    if (redirect == 2) {
      std::fputc(code, stdout);
      std::fflush(stdout);
    } else if (redirect == 1) {
      logline("t_PrintControl", "Window #" + std::to_string(window) + " not initialized.");
    }
    return;
  }
  switch (code) {
    case 7: host().Beep(); break;
    case 8: t_CursorLeft(window); break;
    case 10: t_CursorDown(window); break;
    case 11: t_ClearEndOfWindow(window); break;
    // The cursor goes home first because clearing starts at the cursor; the other order would
    // leave the text above it.
    case 12: t_CursorHome(window); t_ClearEndOfWindow(window); break;
    case 13: t_Cr(window); break;
    case 14: t_Normal(window); break;
    case 15: t_Inverse(window); break;
    case 17: t_Reverse(window); break;
    case 18: t_Htab(window, 1); break;
    case 19: w.TextDisplayMode = 0; break;
    case 20: w.TextDisplayMode = 1; break;
    case 22: t_ScrollDown(window); break;
    case 23: t_ScrollUp(window); break;
    case 25: t_CursorHome(window); break;
    case 26: t_Htab(window, 1); t_ClearEndOfLine(window); break;
    // Since 99 is not below 3, print_code passes the next code to t_ApplyDisplayMode even when it
    // is under 32.
    case 27: w.TextDisplayMode = 99; break;
    case 28: t_CursorRight(window); break;
    case 29: t_ClearEndOfLine(window); break;
    case 30: t_CursorUp(window); break;
    case 31: w.TextDisplayMode = 2; break;
    default: break;
  }
}
