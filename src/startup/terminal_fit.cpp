/*
 * Picks the part of a window a terminal can show, keeping one row back for the notice when either
 * size falls short.
 */
#include "startup/terminal_fit.h"

#include <algorithm>

startup_TerminalFit startup_FitWindow(int64_t width, int64_t height, int64_t cursorLine, int64_t columns, int64_t rows) {
  startup_TerminalFit fit;
  if (columns >= width && rows >= height) {
    fit.Lines = height;
    fit.Columns = width;
    return fit;
  }
  fit.Columns = std::clamp<int64_t>(columns, 0, width);
  fit.Lines = std::clamp<int64_t>(rows - 1, 0, height);
  if (fit.Lines > 0)
    fit.FirstLine = std::clamp<int64_t>(cursorLine - fit.Lines + 1, 1, height - fit.Lines + 1);
  fit.Notice = "qv64 needs a terminal of " + std::to_string(width) + " x " + std::to_string(height) +
               " characters (this one has " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
  if (static_cast<int64_t>(fit.Notice.size()) > columns) fit.Notice.resize(static_cast<size_t>(std::max<int64_t>(columns, 0)));
  return fit;
}
