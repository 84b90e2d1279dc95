// Low-resolution graphics on the text screen: every cell is two stacked
// colour blocks (t_Plot, t_Scrn) or a 2 x 2 pattern of quarter blocks
// (t_PlotHalfSize), drawn through the font's block glyphs.
#include <string>

#include "memory/mmu.h"
#include "terminal/graphics.h"
#include "terminal/output.h"
#include "terminal/text_area.h"
#include "utilities/log.h"

namespace {

constexpr uint8_t kBlank = 32;     // the quarter mask 15 is kept as a space

// One block (X, Y) in the window's ink: the cell's colour byte keeps the
// other block's colour.
void plot_block(uint8_t window, int64_t X, int64_t Y) {
  const t_Window& w = t_Windows[window];
  if (X < 0 || Y < 0 || X >= w.TextWidth || Y >= 2 * w.TextHeight) return;
  const int64_t cell = t_CellOffset(w, X + 1, (Y >> 1) + 1);
  if (cell < 0) return;
  const uint8_t old = t_memory[t_ColourPlane(w) + cell];
  const uint8_t ink = w.TextColor >> 4;
  uint8_t colour = (Y & 1) == 0 ? static_cast<uint8_t>(ink << 4 | (old & 0x0F))
                                : static_cast<uint8_t>((old & 0xF0) | ink);
  // The blocks hold colours, not a text attribute: in inverse mode the
  // printing routine swaps the nibbles, so hand it them swapped, and the two
  // blocks keep their colours instead of trading them on every plot.
  if (w.TextInverse) colour = static_cast<uint8_t>(colour << 4 | colour >> 4);
  t_PrintSymbol(window, t_TwoBlocks, colour, X + 1, (Y >> 1) + 1);
}

// The block coordinates of a low-resolution point, false for an unknown mode.
bool to_blocks(const t_Window& w, int64_t x, int64_t y, int64_t& X, int64_t& Y) {
  switch (w.LoResMode) {
    case 0: X = w.LoResOffsetX + x, Y = w.LoResOffsetY + y; return true;
    case 1: X = w.LoResOffsetX + 2 * x, Y = w.LoResOffsetY + y; return true;
    case 2: X = w.LoResOffsetX + 2 * x, Y = w.LoResOffsetY + 2 * y; return true;
    default: return false;
  }
}

}  // namespace

void t_Plot(uint8_t window, int64_t x, int64_t y) {
  if (!t_CheckText("t_Plot", window)) return;
  const t_Window& w = t_Windows[window];
  if (w.LoResMode == 3) return t_PlotHalfSize(window, x + w.LoResOffsetX, y + w.LoResOffsetY, true);
  int64_t X, Y;
  if (!to_blocks(w, x, y, X, Y)) {
    logline("t_Plot", "Illegal graphic mode.");
    return;
  }
  plot_block(window, X, Y);
  if (w.LoResMode >= 1) plot_block(window, X + 1, Y);
  if (w.LoResMode == 2) {
    plot_block(window, X, Y + 1);
    plot_block(window, X + 1, Y + 1);
  }
}

int64_t t_Scrn(uint8_t window, int64_t x, int64_t y) {
  if (!t_TextUsable(window)) return -1;
  const t_Window& w = t_Windows[window];
  int64_t X, Y;
  if (!to_blocks(w, x, y, X, Y)) return -1;
  if (X < 0 || Y < 0 || X >= w.TextWidth || Y >= 2 * w.TextHeight) return -1;
  const int64_t cell = t_CellOffset(w, X + 1, (Y >> 1) + 1);
  if (cell < 0) return -1;
  const uint8_t colour = t_memory[t_ColourPlane(w) + cell];
  return (Y & 1) == 0 ? colour >> 4 : colour & 0x0F;
}

void t_PlotHalfSize(uint8_t window, int64_t x, int64_t y, bool plot) {
  if (!t_CheckText("t_PlotHalfSize", window)) return;
  const t_Window& w = t_Windows[window];
  if (x < 0 || y < 0 || x >= 2 * w.TextWidth || y >= 2 * w.TextHeight) return;
  const int64_t column = x / 2 + 1, line = y / 2 + 1;
  const int64_t cell = t_CellOffset(w, column, line);
  if (cell < 0) return;
  const int64_t quarter = (x % 2) + 2 * (y % 2);
  uint8_t code = t_memory[w.TextMemoryStart + cell];
  logline("t_PlotHalfSize", "PixelByte = " + std::to_string(code) + ", x = " + std::to_string(x) +
                                ", y = " + std::to_string(y) + ", Plot position " + std::to_string(quarter));
  if (code <= 15 || code == kBlank) {
    uint8_t mask = code == kBlank ? 15 : code;
    const uint8_t bit = static_cast<uint8_t>(8 >> quarter);
    mask = plot ? static_cast<uint8_t>(mask & ~bit) : static_cast<uint8_t>(mask | bit);
    code = mask == 15 ? kBlank : mask;
  }
  t_PrintSymbol(window, code, column, line);
}
