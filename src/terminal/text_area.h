// The text area as routines may use it: its fields can be set from outside the
// terminal (guest services write them), so they are clamped into the window's
// text screen before any routine moves or clears memory with them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "terminal/window.h"

struct t_TextArea {
  int64_t FirstColumn, LastColumn, FirstLine, LastLine;
};

inline t_TextArea t_ClampedArea(const t_Window& w) {
  int64_t W = std::max<int64_t>(w.TextWidth, 1), H = std::max<int64_t>(w.TextHeight, 1);
  t_TextArea a;
  a.FirstColumn = std::clamp<int64_t>(w.TextFirstColumn, 1, W);
  a.LastColumn = std::clamp<int64_t>(w.TextLastColumn, a.FirstColumn, W);
  a.FirstLine = std::clamp<int64_t>(w.TextFirstLine, 1, H);
  a.LastLine = std::clamp<int64_t>(w.TextLastLine, a.FirstLine, H);
  return a;
}

// Offset of a cell in each plane of the text block, or -1 when the cell or the
// block does not hold it.
inline int64_t t_CellOffset(const t_Window& w, int64_t column, int64_t line) {
  if (column < 1 || line < 1 || column > w.TextWidth || line > w.TextHeight) return -1;
  int64_t cell = (line - 1) * w.TextWidth + (column - 1);
  int64_t start = w.TextMemoryStart, end = w.TextMemoryEnd;
  if (start < 0 || end >= 0x100000F || cell >= (end - start + 1) / 2) return -1;
  return cell;
}
