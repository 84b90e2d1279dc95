/*
 * Chooses the part of a window that a terminal can show: all of it, or the left columns of a run
 * of lines holding the cursor, with a notice cut to the width.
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
  // The longest wording that fits the terminal's width; the last one is cut.
  std::string need = std::to_string(width) + " x " + std::to_string(height);
  std::string have = std::to_string(columns) + " x " + std::to_string(rows);
  const std::string wordings[] = {
      "qv64 needs a terminal of " + need + " characters (this one has " + have + ")",
      "qv64 needs " + need + " (this terminal has " + have + ")",
      "qv64 needs " + need + " (has " + have + ")",
      "qv64 needs " + need,
      "needs " + need,
      std::to_string(width) + "x" + std::to_string(height),
  };
  for (const std::string& wording : wordings) {
    fit.Notice = wording;
    if (static_cast<int64_t>(wording.size()) <= columns) break;
  }
  if (static_cast<int64_t>(fit.Notice.size()) > columns) fit.Notice.resize(static_cast<size_t>(std::max<int64_t>(columns, 0)));
  return fit;
}
