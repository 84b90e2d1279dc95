// The cursor and the text area: moves with wrap and scroll, scrolling,
// clearing, tabs, colours and the shown cursor.
#include <cstring>
#include <vector>

#include "memory/mmu.h"
#include "terminal/deferred.h"
#include "terminal/output.h"
#include "terminal/text_area.h"
#include "utilities/log.h"

namespace {

void blank(uint8_t window, int64_t from_column, int64_t to_column, int64_t line) {
  // An empty range ends here; otherwise a negative length would turn into a huge size_t below.
  if (to_column < from_column) return;
  std::vector<uint8_t> spaces(size_t(to_column - from_column + 1), 0x20);
  t_PrintSymbols(window, spaces.data(), spaces.size(), t_Windows[window].TextColor, from_column, line);
}

// Redraws a cell from its stored code and colour; swap exchanges ink and paper.
void redraw_cell(uint8_t window, int64_t column, int64_t line, int64_t from_line, bool swap) {
  t_Window& w = t_Windows[window];
  int64_t cell = t_CellOffset(w, column, from_line);
  if (cell < 0) return;
  uint8_t code = t_memory[w.TextMemoryStart + cell];
  uint8_t colour = t_memory[t_ColourPlane(w) + cell];
  // Ink is the high half of the byte and paper the low one: 0xF4 becomes 0x4F.
  if (swap) colour = uint8_t(colour << 4 | colour >> 4);
  bool inverse = w.TextInverse;
  // The stored colour is to be printed as it stands, so the window's inverse mode is off for this
  // one symbol and put back afterwards.
  w.TextInverse = false;
  t_PrintSymbol(window, code, colour, column, line);
  w.TextInverse = inverse;
}

// Full-width scrolling moves the planes and the pixel rows; up moves lines
// first+1..last to first..last-1, down the other way. In a burst the pixels
// wait, to be moved once for the whole run of scrolls.
void move_lines(uint8_t window, const t_TextArea& a, bool up) {
  t_Window& w = t_Windows[window];
  int64_t W = w.TextWidth;
  int64_t lines = a.LastLine - a.FirstLine;
  int64_t upper = (a.FirstLine - 1), lower = a.FirstLine;  // line indices, 0-based
  int64_t from = up ? lower : upper, to = up ? upper : lower;
  // The planes move at once even in a burst, since waiting glyphs are later drawn from them.
  for (int64_t plane : {t_ColourPlane(w), int64_t(w.TextMemoryStart)})
    t_MoveVideoMemory(plane + from * W, plane + to * W, lines * W);
  // True means the burst has taken over the pixel move; otherwise the pixel rows move here and
  // now.
  if (t_DeferScroll(window, a, up)) return;
  // Multiplied out before the division by 8, so that depths below 8 bits count: 16 rows of 640
  // pixels at 1 bit are 1280 bytes.
  int64_t line_bytes = w.Font.Height * w.Width * w.BitDepth / 8;
  t_MoveVideoMemory(w.MemoryStart + from * line_bytes, w.MemoryStart + to * line_bytes, lines * line_bytes);
}

// Scrolls the text area by one line and blanks the line that becomes free. A window with
// ScrollLock set is left as it is, without a message from here; the index is tested first because
// t_Windows is read before t_CheckText has run.
void scroll(uint8_t window, bool up, const char* routine) {
  if (window <= 7 && t_Windows[window].ScrollLock) return;
  if (!t_CheckText(routine, window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  // Only an area as wide as the window can move whole rows; a narrower one goes cell by cell, to
  // leave the columns beside it alone.
  if (a.FirstColumn == 1 && a.LastColumn == w.TextWidth) {
    move_lines(window, a, up);
  } else if (up) {
    // Runs from the top down, so that each line is read before it is overwritten.
    for (int64_t l = a.FirstLine; l < a.LastLine; ++l)
      for (int64_t c = a.FirstColumn; c <= a.LastColumn; ++c) redraw_cell(window, c, l, l + 1, false);
  } else {
    // Runs from the bottom up for the same reason, as each line now takes the one above it.
    for (int64_t l = a.LastLine; l > a.FirstLine; --l)
      for (int64_t c = a.FirstColumn; c <= a.LastColumn; ++c) redraw_cell(window, c, l, l - 1, false);
  }
  blank(window, a.FirstColumn, a.LastColumn, up ? a.LastLine : a.FirstLine);
  // Comes after the blanking, so that a refresh due now already shows the free line empty.
  t_DeferTick(window);
}

}  // namespace

void t_MoveVideoMemory(int64_t from, int64_t to, int64_t count) {
  if (count <= 0 || !t_memory) return;
  // Compared against what is left, so that a huge start cannot wrap the sum round.
  if (from < 0 || to < 0 || count > MMU_TERMINAL_SIZE || from > MMU_TERMINAL_SIZE - count ||
      to > MMU_TERMINAL_SIZE - count)
    return;
  // Source and target overlap when an area of several lines scrolls by one, which memmove allows
  // and memcpy does not.
  std::memmove(t_memory + to, t_memory + from, size_t(count));
}

void t_ScrollUp(uint8_t window) { scroll(window, true, "t_ScrollUp"); }
void t_ScrollDown(uint8_t window) { scroll(window, false, "t_ScrollDown"); }

// Goes to the area's first column on the next line. Past the last line the area scrolls and the
// cursor stays on that line, even when ScrollLock keeps the text in place.
void t_Cr(uint8_t window) {
  if (!t_CheckText("t_Cr", window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  w.TextHpos = a.FirstColumn;
  if (++w.TextVpos > a.LastLine) {
    t_ScrollUp(window);
    w.TextVpos = a.LastLine;
  }
}

void t_CursorRight(uint8_t window) {
  if (!t_CheckText("t_CursorRight", window)) return;
  t_Window& w = t_Windows[window];
  // Past the right edge the cursor wraps as after a return, which may scroll.
  if (++w.TextHpos > t_ClampedArea(w).LastColumn) t_Cr(window);
}

void t_CursorDown(uint8_t window) {
  if (!t_CheckText("t_CursorDown", window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  if (++w.TextVpos > a.LastLine) {
    t_ScrollUp(window);
    w.TextVpos = a.LastLine;
  }
}

void t_CursorUp(uint8_t window) {
  if (!t_CheckText("t_CursorUp", window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  if (--w.TextVpos < a.FirstLine) {
    t_ScrollDown(window);
    w.TextVpos = a.FirstLine;
  }
}

// Past the left edge the cursor goes to the last column of the line above; on the area's first
// line, t_CursorUp scrolls the text down instead.
void t_CursorLeft(uint8_t window) {
  if (!t_CheckText("t_CursorLeft", window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  if (--w.TextHpos < a.FirstColumn) {
    w.TextHpos = a.LastColumn;
    t_CursorUp(window);
  }
}

void t_CursorHome(uint8_t window) {
  if (!t_CheckText("t_CursorHome", window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  w.TextHpos = a.FirstColumn;
  w.TextVpos = a.FirstLine;
}

void t_CursorEnd(uint8_t window) {
  if (!t_CheckText("t_CursorEnd", window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  w.TextHpos = a.LastColumn;
  w.TextVpos = a.LastLine;
}

// The column counts from the area's left edge: in an area starting at column 11, 5 means window
// column 15. The limit is the window's width, not the area's right edge, and a column out of range
// leaves the cursor where it was.
void t_Htab(uint8_t window, int64_t column) {
  if (!t_CheckText("t_Htab", window)) return;
  t_Window& w = t_Windows[window];
  if (column >= 1 && column + w.TextFirstColumn - 1 <= w.TextWidth) w.TextHpos = column + w.TextFirstColumn - 1;
}

// Unlike the column of t_Htab, the line counts from the top of the window, whatever the area.
void t_Vtab(uint8_t window, int64_t line) {
  if (!t_CheckText("t_Vtab", window)) return;
  t_Window& w = t_Windows[window];
  if (line >= 1 && line <= w.TextHeight) w.TextVpos = line;
}

int64_t t_Hpos(uint8_t window) {
  if (!t_CheckText("t_Hpos", window)) return 0;
  const t_Window& w = t_Windows[window];
  // Undoes the shift of t_Htab: window column 15 in an area starting at 11 gives 5.
  return w.TextHpos - w.TextFirstColumn + 1;
}

int64_t t_Vpos(uint8_t window) {
  if (!t_CheckText("t_Vpos", window)) return 0;
  return t_Windows[window].TextVpos;
}

// Blanks from the cursor to the area's right edge; a cursor already beyond that edge clears
// nothing.
void t_ClearEndOfLine(uint8_t window) {
  if (!t_CheckText("t_ClearEndOfLine", window)) return;
  t_Window& w = t_Windows[window];
  blank(window, std::max<int64_t>(w.TextHpos, 1), t_ClampedArea(w).LastColumn, w.TextVpos);
}

void t_ClearEndOfWindow(uint8_t window) {
  if (!t_CheckText("t_ClearEndOfWindow", window)) return;
  t_Window& w = t_Windows[window];
  t_TextArea a = t_ClampedArea(w);
  t_ClearEndOfLine(window);
  // The rest of the cursor's line is done, so whole lines follow from the next one, or from the
  // area's first line if the cursor is above it.
  for (int64_t l = std::max<int64_t>(w.TextVpos + 1, a.FirstLine); l <= a.LastLine; ++l)
    blank(window, a.FirstColumn, a.LastColumn, l);
}

void t_ClearRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (!t_CheckText("t_ClearRect", window)) return;
  const t_Window& w = t_Windows[window];
  // The corners are window cells, independent of the area. A rectangle that is not wholly on the
  // screen is ignored, not clipped.
  if (left < 1 || left > right || right > w.TextWidth || top < 1 || top > bottom || bottom > w.TextHeight) return;
  for (int64_t l = top; l <= bottom; ++l) blank(window, left, right, l);
}

void t_InvertRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (!t_CheckText("t_InvertRect", window)) return;
  const t_Window& w = t_Windows[window];
  if (left < 1 || left > right || right > w.TextWidth || top < 1 || top > bottom || bottom > w.TextHeight) return;
  for (int64_t l = top; l <= bottom; ++l)
    for (int64_t c = left; c <= right; ++c) redraw_cell(window, c, l, l, true);
}

void t_Inverse(uint8_t window) {
  if (t_CheckInitialized("t_Inverse", window)) t_Windows[window].TextInverse = true;
}

void t_Normal(uint8_t window) {
  if (t_CheckInitialized("t_Normal", window)) t_Windows[window].TextInverse = false;
}

void t_Reverse(uint8_t window) {
  if (t_CheckInitialized("t_Reverse", window)) t_Windows[window].TextInverse = !t_Windows[window].TextInverse;
}

// Packs both colours into one byte: ink 15 on paper 4 gives 0xF4. Higher bits of either number are
// dropped, and RGBColor follows the ink.
void t_Color(uint8_t window, int64_t ink, int64_t paper) {
  if (!t_CheckInitialized("t_Color", window)) return;
  t_Window& w = t_Windows[window];
  w.TextColor = uint8_t((ink << 4) | (paper & 15));
  w.RGBColor = t_Palette[ink & 15];
}

// Changes the ink alone: 0xF4 with ink 2 becomes 0x24.
void t_Color(uint8_t window, int64_t ink) {
  if (!t_CheckInitialized("t_Color", window)) return;
  t_Window& w = t_Windows[window];
  w.TextColor = uint8_t((w.TextColor & 0x0F) | (ink << 4));
  w.RGBColor = t_Palette[ink & 15];
}

void t_DisplayMode(uint8_t window, int64_t mode) {
  if (t_CheckText("t_DisplayMode", window)) t_Windows[window].TextDisplayMode = mode;
}

void t_RedirectOutput(uint8_t window, int64_t mode) {
  if (t_CheckText("t_RedirectOutput", window)) t_Windows[window].TextRedirectOutput = mode;
}

// The cursor is its cell with ink and paper exchanged, so drawing it a second time at the same
// place takes it away again.
void t_CursorDraw(uint8_t window) {
  if (!t_CheckText("t_CursorDraw", window)) return;
  const t_Window& w = t_Windows[window];
  if (w.TextHpos < 1 || w.TextHpos > w.TextWidth || w.TextVpos < 1 || w.TextVpos > w.TextHeight) return;
  redraw_cell(window, w.TextHpos, w.TextVpos, w.TextVpos, true);
}

// Calls are counted and only the step from 0 to 1 draws, so nested calls do not toggle the cell
// back.
void t_CursorOn(uint8_t window) {
  if (!t_CheckText("t_CursorOn", window)) return;
  if (++t_Windows[window].TextCursorLevel == 1) t_CursorDraw(window);
}

void t_CursorOff(uint8_t window) {
  if (!t_CheckText("t_CursorOff", window)) return;
  // Only the step from 1 to 0 removes the cursor. Turning it off at 0 leaves -1, and the next
  // t_CursorOn then shows nothing.
  if (--t_Windows[window].TextCursorLevel == 0) t_CursorDraw(window);
}

void t_Area(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (!t_CheckText("t_Area", window)) return;
  t_Window& w = t_Windows[window];
  // Columns and lines are judged separately: a bad pair keeps its old bounds while the other still
  // takes effect, and the cursor goes home either way.
  if (left >= 1 && left <= right && right <= w.TextWidth) w.TextFirstColumn = left, w.TextLastColumn = right;
  if (top >= 1 && top <= bottom && bottom <= w.TextHeight) w.TextFirstLine = top, w.TextLastLine = bottom;
  t_CursorHome(window);
}

// Unlike t_Area, this leaves the cursor where it is.
void t_FullArea(uint8_t window) {
  if (!t_CheckText("t_FullArea", window)) return;
  t_Window& w = t_Windows[window];
  w.TextFirstColumn = 1, w.TextLastColumn = w.TextWidth, w.TextFirstLine = 1, w.TextLastLine = w.TextHeight;
}
