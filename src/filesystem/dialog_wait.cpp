// The dialogs' shared pieces: waiting for keys, the clock, the width rule,
// clearing, NFKC and the reset.
#include <utf8proc.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "filesystem/dialog_wait.h"
#include "filesystem/dialogs.h"
#include "events/events.h"
#include "events/events_state.h"
#include "host/host.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/log.h"

namespace {

// Both are optional: without a clock f_DialogNow uses the host's, and without input_ended a dialog
// waits until a key or a choice comes.
std::function<int64_t()> clock_routine;
std::function<bool()> input_ended;

}  // namespace

int64_t f_DialogNow() { return clock_routine ? clock_routine() : t_AbsoluteMilliseconds(); }

void f_SetDialogClock(std::function<int64_t()> clock) { clock_routine = std::move(clock); }
void f_SetDialogInputEnded(std::function<bool()> ended) { input_ended = std::move(ended); }

f_DialogKeyPress f_DialogWaitKey(bool showCursor, bool serveEvents) {
  uint8_t window = f_Dialog.Shape.Window;
  if (showCursor) t_CursorOn(window);
  f_DialogKeyPress press;
  for (;;) {
    if (serveEvents) {
      f_DialogServeEvents();
      if (f_Dialog.Chosen) break;
    }
    if (t_KeyPending.load(std::memory_order_relaxed) && t_TakeEvent(t_Queue::Key)) {
      const int64_t key = t_CurrentKeyEvent.Value;
      if (key >= 0) {
        press = {key, t_CurrentKeyEvent.OptionPressed};
        break;
      }
      // A character the name field cannot hold (no Latin-1 code).
      if (showCursor && key == t_RefusedKey) host().Beep();
      continue;
    }
    // A script's input has ended: nobody is left to answer the dialog.
    if (input_ended && input_ended()) {
      press = {27, false};
      break;
    }
    // Keys typed ahead are taken at once; only an empty queue is waited on.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (showCursor) t_CursorOff(window);
  return press;
}

int64_t f_DialogWidth(int64_t requested) {
  // A request for 50 gives 60, not the nearest smaller width.
  return requested == 40 || requested == 60 || requested == 80 ? requested : 60;
}

bool f_DialogFits(std::string_view routine, uint8_t window) {
  if (!t_CheckText(routine, window)) return false;
  const t_Window& w = t_Windows[window];
  // Five lines are the four of the list's frame and one entry.
  if (w.TextHeight >= 5 && w.TextWidth >= 10) return true;
  logline(routine, "Window #" + std::to_string(window) + " is too small for a dialog.");
  return false;
}

void f_DialogClear() {
  const f_DialogShape& d = f_Dialog.Shape;
  t_FullArea(d.Window);
  t_ClearRect(d.Window, d.Left, d.Top, d.Left + d.Width - 1, d.Bottom);
  t_FullArea(d.Window);
}

std::string f_Nfkc(const std::string& text) {
  // Reads up to the first zero byte. The library allocates the result, which the caller must
  // release, or returns null on an error.
  utf8proc_uint8_t* composed = utf8proc_NFKC(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str()));
  if (!composed) return text;
  std::string result = reinterpret_cast<char*>(composed);
  std::free(composed);
  return result;
}

void f_ResetDialogs() {
  f_ResetDialogList();
  clock_routine = nullptr;
  input_ended = nullptr;
}
