// The monitor window's drawing in the terminal front end, frame by frame:
// which cells hold drawing, and what a terminal row of them is sent as.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/inbound.h"
#include "startup/terminal_graphics.h"
#include "terminal/window_types.h"

// A window's picture and which of its cells hold drawing.
struct startup_FrameGraphics {
  t_Image Picture;
  std::vector<bool> Drawn;  // one a text cell; empty: text only
  bool IsDrawn(const t_Window& w, int64_t column, int64_t line) const {
    return !Drawn.empty() && column >= 1 && line >= 1 && column <= w.TextWidth && line <= w.TextHeight &&
           Drawn[size_t((line - 1) * w.TextWidth + column - 1)];
  }
};

// Window 0's graphics now. While output runs in a burst the picture lags
// behind the text (glyphs and scrolls are drawn at its end), so every cell
// would look drawn on: the last picture taken outside a burst stands in
// meanwhile. For one thread only; the result lives until the next call.
const startup_FrameGraphics& startup_WindowGraphics(const t_Window& w);

// One cell's picture as a half block: the means of its upper and lower halves.
std::string startup_HalfBlockCell(const t_Window& w, const t_Image& picture, int64_t column, int64_t line);

// The cells of a line that hold drawing, as runs of first column and count,
// within the first columns.
using startup_CellRuns = std::vector<std::pair<int64_t, int64_t>>;
startup_CellRuns startup_DrawnRuns(const t_Window& w, const startup_FrameGraphics& g, int64_t line, int64_t columns);

// A fingerprint of the pixels of a line's runs: an image is sent again only
// when it changed.
uint64_t startup_RunsFingerprint(const t_Window& w, const t_Image& picture, int64_t line, const startup_CellRuns& runs);

// The pixel size of one terminal cell; 0 x 0 when the terminal does not say.
struct startup_CellPixels {
  int64_t Width = 0, Height = 0;
};

// The images of a line's runs, each placed over its cells on terminal row
// row: kitty images (which the terminal scales) or sixel images at the cell's
// pixel size.
std::string startup_LineImages(const t_Window& w, const t_Image& picture, int64_t line, int64_t row,
                               const startup_CellRuns& runs, startup_CellPixels cell, bool kitty);

// Sends startup_GraphicsQuery with write and reads the answers with next
// (a byte within the milliseconds given, or -1) for at most half a second.
startup_GraphicsAnswer startup_AskTerminal(const std::function<int(int)>& next,
                                           const std::function<void(const std::string&)>& write);
