// Display modes and the escape commands that follow an Escape (mode 99).
#include "terminal/host_windows.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/log.h"

namespace {

// Performs an escape command; false when code is none (it is then drawn).
bool escape_command(uint8_t window, t_Window& w, int64_t code) {
  if (code >= 0x40 && code <= 0x4F) {
    w.TextDisplayMode = 0;
    // The high nibble of TextColor is replaced and the low one kept: code 0x43 on colour 0xF0
    // gives 0x30.
    w.TextColor = uint8_t((w.TextColor & 0x0F) | (code - 0x40) << 4);
  } else if (code >= 0x50 && code <= 0x5F) {
    w.TextDisplayMode = 0;
    w.TextColor = uint8_t((w.TextColor & 0xF0) | (code - 0x50));
  } else if (code == 'e') {
    w.TextDisplayMode = 0;
    t_CursorEnd(window);
  } else if (code == 'f') {
    w.TextDisplayMode = 0;
    t_Htab(window, w.TextWidth - w.TextFirstColumn + 1);
  } else if (code == 'i' || code == 'j' || code == 'k') {
    w.TextDisplayMode = 0;
    int64_t s = code == 'i' ? 10 : code == 'j' ? 20 : 40;
    // Column stops of 10, 20 or 40: position 12 with s = 10 gives 20 + 1 = 21, and position 10
    // gives 21 too, so a cursor already on a stop moves on to the next. A target beyond the area's
    // width clears the rest of the line and ends in t_Cr instead.
    int64_t target = (w.TextHpos / s) * s + s + 1;
    if (target > w.TextWidth - w.TextFirstColumn + 1) {
      t_ClearEndOfLine(window);
      t_Cr(window);
    } else {
      t_PrintTab(window, target, ' ');
    }
  } else if (code >= 0x6E && code <= 0x7F) {
    w.TextDisplayMode = 0;
    t_ColorBorder(window, code - 0x6E);
  } else {
    return false;
  }
  return true;
}

}  // namespace

t_Translated t_ApplyDisplayMode(uint8_t window, int64_t code) {
  if (!t_CheckText("t_ApplyDisplayMode", window)) return {-2, false, 0xF0};
  t_Window& w = t_Windows[window];
  t_Translated result{code, w.TextInverse, w.TextColor};
  switch (w.TextDisplayMode) {
    case 1:
      if (code >= 0x20 && code <= 0x7F) result.Code = code + 0x80;
      break;
    case 2:
      // Code 0x61 becomes 0x81 and 0x41 becomes 0x01; codes below 0x40 pass unchanged.
      if (code >= 0x60 && code <= 0x7F) result.Code = code + 0x20;
      else if (code >= 0x40 && code <= 0x5F) result.Code = code - 0x40;
      break;
    case 3:
      if (code >= 0 && code < 0x20) {
        t_Inverse(window);
        result.Code = code + 0x40;
      }
      break;
    case 4:
      if (code >= 0 && code < 0x20) {
        t_Color(window, 1);
        result.Code = code + 0x40;
      }
      break;
    case 99:
      if (escape_command(window, w, code)) {
        // Built anew because the command may just have changed TextColor; Code -1 means it was
        // consumed, against -2 for an unusable window.
        result = {-1, w.TextInverse, w.TextColor};
      }
      break;
    default:
      break;
  }
  return result;
}
