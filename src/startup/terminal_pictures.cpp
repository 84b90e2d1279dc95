/*
 * Takes a picture of window 0, marks the text cells that hold drawing and turns lines of them into
 * terminal output. startup_WindowGraphics supplies picture and marks, startup_DrawnRuns joins a
 * line's marked cells into runs, and the fingerprint and the images are both made from those runs.
 * Columns and lines count from 1, so a cell's pixels start at (column - 1) times the font's width
 * and (line - 1) times its height.
 */
#include "startup/terminal_pictures.h"

#include <chrono>

#include "memory/mmu.h"
#include "terminal/deferred.h"
#include "terminal/text_area.h"
#include "terminal/window.h"
#include "utilities/log.h"

const startup_FrameGraphics& startup_WindowGraphics(const t_Window& w) {
  // The pictures' buffers are kept from frame to frame.
  static startup_FrameGraphics settled, fresh;
  static const startup_FrameGraphics none;
  int64_t cells = w.TextWidth * w.TextHeight;
  // The last cell must lie at offset cells - 1 (1999 for 80 x 25), so that the planes can be read
  // as one unbroken array.
  if (cells <= 0 || t_CellOffset(w, w.TextWidth, w.TextHeight) != cells - 1) return none;
  // The kept frame stands in only while it has one mark for each of the window's present cells.
  auto last = [&]() -> const startup_FrameGraphics& {
    return settled.Drawn.size() == size_t(cells) ? settled : none;
  };
  if (t_DeferHeld(0)) return last();
  if (!t_WindowImage(0, fresh.Picture)) return none;
  fresh.Drawn = startup_GraphicCells(w, t_memory + w.TextMemoryStart, t_memory + t_ColourPlane(w), fresh.Picture);
  // A burst may have begun while the picture was taken, leaving text and pixels out of step, so
  // the fresh frame is dropped.
  if (t_DeferHeld(0)) return last();
  std::swap(settled, fresh);
  return settled;
}

std::string startup_HalfBlockCell(const t_Window& w, const t_Image& picture, int64_t column, int64_t line) {
  int64_t fw = w.Font.Width, fh = w.Font.Height;
  t_Image halves = startup_ScaledPart(picture, (column - 1) * fw, (line - 1) * fh, fw, fh, 1, 2);
  return startup_HalfBlock(halves.Pixels[0], halves.Pixels[1]);
}

startup_CellRuns startup_DrawnRuns(const t_Window& w, const startup_FrameGraphics& g, int64_t line, int64_t columns) {
  startup_CellRuns runs;
  for (int64_t c = 1; c <= columns; ++c) {
    if (!g.IsDrawn(w, c, line)) continue;
    // A cell just past the last run's end lengthens it: cells 3, 4 and 7 give {3, 2} and {7, 1}.
    if (!runs.empty() && runs.back().first + runs.back().second == c) {
      ++runs.back().second;
    } else {
      runs.push_back({c, 1});
    }
  }
  return runs;
}

uint64_t startup_RunsFingerprint(const t_Window& w, const t_Image& picture, int64_t line, const startup_CellRuns& runs) {
  uint64_t h = 1469598103934665603ull;
  int64_t fw = w.Font.Width, fh = w.Font.Height;
  for (auto [first, count] : runs) {
    // The run's place is mixed in too, so that the same pixels at another column change the value.
    h = (h ^ uint64_t(first * 1000 + count)) * 1099511628211ull;
    for (int64_t y = (line - 1) * fh; y < line * fh; ++y)
      for (int64_t x = (first - 1) * fw; x < (first - 1 + count) * fw; ++x)
        h = (h ^ picture.Pixels[size_t(y * picture.Width + x)]) * 1099511628211ull;
  }
  return h;
}

std::string startup_LineImages(const t_Window& w, const t_Image& picture, int64_t line, int64_t row,
                               const startup_CellRuns& runs, startup_CellPixels cell, bool kitty) {
  std::string out;
  int64_t fw = w.Font.Width, fh = w.Font.Height;
  // Kitty scales what it gets; without the cell's size half the font's does.
  int64_t cw = cell.Width > 0 ? cell.Width : fw / 2, ch = cell.Height > 0 ? cell.Height : fh / 2;
  for (auto [first, count] : runs) {
    // A run of 3 cells of 10 x 20 pixels becomes one image of 30 x 20.
    t_Image part = startup_ScaledPart(picture, (first - 1) * fw, (line - 1) * fh, count * fw, fh, count * cw, ch);
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(first) + "H";
    out += kitty ? startup_KittyImage(part, count, 1) : startup_SixelImage(part);
  }
  return out;
}

startup_GraphicsAnswer startup_AskTerminal(const std::function<int(int)>& next,
                                           const std::function<void(const std::string&)>& write) {
  write(startup_GraphicsQuery);
  std::string bytes;
  // One deadline covers the whole exchange, so bytes that trickle in cannot prolong it.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    int b = left.count() > 0 ? next(int(left.count())) : -1;
    if (b < 0) break;
    bytes += char(b);
    // Answers end in "c" or ST; only then can they be complete.
    if ((b == 'c' || b == '\\') && startup_GraphicsReplies(bytes).Complete) break;
  }
  // Parsed once more because the loop may also end by timeout, with only part of the answers in.
  startup_GraphicsAnswer answer = startup_GraphicsReplies(bytes);
  logline("startup_AskTerminal", std::string("Graphics shown as ") +
                                     (answer.Mode == startup_GraphicsMode::Kitty   ? "kitty images"
                                      : answer.Mode == startup_GraphicsMode::Sixel ? "sixel images"
                                                                                   : "half blocks"));
  return answer;
}
