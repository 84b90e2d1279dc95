// t_PrintSymbol: one glyph into the graphic block at any bit depth, and the
// cell's code and colour into the text block.
#include <cstdio>

#include "memory/mmu.h"
#include "terminal/deferred.h"
#include "terminal/output.h"
#include "terminal/text_area.h"
#include "utilities/log.h"
#include "utilities/utf8.h"

namespace {

void write_stdout(uint32_t code) {
  std::string s;
  utf8_append(s, char32_t(code));
  std::fwrite(s.data(), 1, s.size(), stdout);
  // Flushed for each character, so that output shows at once even without a line end.
  std::fflush(stdout);
}

int nearest_palette(int r, int g, int b) {
  // Greys go to four fixed entries by the sum of their parts: level 63 sums to 189 and gives 0,
  // level 64 sums to 192 and gives 5, level 128 sums to 384 and gives 10.
  if (r == g && g == b) {
    int s = r + g + b;
    return s < 192 ? 0 : s < 384 ? 5 : s < 576 ? 10 : 15;
  }
  int best = 0, best_distance = 65535;
  for (int i = 0; i < 16; ++i) {
    int dr = r - t_Palette[i].Red, dg = g - t_Palette[i].Green, db = b - t_Palette[i].Blue;
    int d = dr * dr + dg * dg + db * db;
    // The distance is squared, which keeps the order without a root. On a tie the lower index
    // stays.
    if (d < best_distance) best = i, best_distance = d;
  }
  return best;
}

// What coverage v becomes at the window's depth: a bit, a palette index, a grey
// or a packed red-green-blue. Built once a glyph, for the values it holds.
struct Shades {
  int depth;
  t_RGBColor P, K;
  // One entry for each coverage value, with -1 for not yet worked out. Results are at most 24 bits
  // wide and so not negative, which keeps the mark distinct.
  int32_t cache[256];
  Shades(int d, t_RGBColor paper, t_RGBColor ink) : depth(d), P(paper), K(ink) {
    for (auto& c : cache) c = -1;
  }
  // Coverage 0 gives the paper and 255 the ink. Each share is rounded down by itself, so a mix can
  // fall one short: 100 on 100 at coverage 100 is 60 + 39 = 99.
  int mix(int v, uint8_t p, uint8_t k) const { return (255 - v) * p / 255 + v * k / 255; }
  int32_t of(int v) {
    if (cache[v] >= 0) return cache[v];
    int r = mix(v, P.Red, K.Red), g = mix(v, P.Green, K.Green), b = mix(v, P.Blue, K.Blue);
    int32_t out = 0;
    switch (depth) {
      // The bit is set when the mean brightness reaches 128. For black ink on white paper,
      // coverage 127 still gives 1 and coverage 128 gives 0.
      case 1: out = (r + g + b) / 3 >= 128; break;
      case 4: out = nearest_palette(r, g, b); break;
      case 8:
      case 16:
        // Both depths hold one grey level, mixed from the mean brightness of paper and ink rather
        // than from r, g and b.
        out = (255 - v) * ((P.Red + P.Green + P.Blue) / 3) / 255 + v * ((K.Red + K.Green + K.Blue) / 3) / 255;
        break;
      default:
        if (v == 0) r = P.Red, g = P.Green, b = P.Blue;
        out = r << 16 | g << 8 | b;
    }
    return cache[v] = out;
  }
};

// One glyph row by row at a fixed depth, so the inner loop has no switch.
template <int Depth>
void draw_rows(uint8_t* base, const uint8_t* src, Shades& shades, int64_t width, int64_t x0, int64_t y0, int64_t fw,
               int64_t fh) {
  for (int64_t j = 0; j < fh; ++j) {
    // Rows follow each other without padding, so a pixel's number is its row times the window's
    // width plus its column.
    int64_t row = (y0 + j) * width;
    for (int64_t i = 0; i < fw; ++i) {
      int64_t x = x0 + i, pixel = row + x;
      int32_t s = shades.of(src[j * fw + i]);
      if constexpr (Depth == 1) {
        uint8_t& byte = base[pixel / 8];
        uint8_t bit = uint8_t(0x80 >> (x % 8));
        byte = s ? (byte | bit) : (byte & ~bit);
      } else if constexpr (Depth == 4) {
        uint8_t& byte = base[pixel / 2];
        // Two pixels share a byte, the even column in the high half; the neighbour's half is kept.
        byte = (x % 2 == 0) ? uint8_t((byte & 0x0F) | s << 4) : uint8_t((byte & 0xF0) | s);
      } else if constexpr (Depth == 8) {
        base[pixel] = uint8_t(s);
      } else if constexpr (Depth == 16) {
        base[pixel * 2 + 1] = uint8_t(s);  // the first byte is left alone
      } else {
        // Red, green and blue lie in this order. At depth 32 the first of the four bytes is
        // skipped and keeps its value: pixel 5 writes bytes 21 to 23.
        uint8_t* p = base + pixel * (Depth / 8) + (Depth == 32 ? 1 : 0);
        p[0] = uint8_t(s >> 16), p[1] = uint8_t(s >> 8), p[2] = uint8_t(s);
      }
    }
  }
}

}  // namespace

// Checks depth, font data and memory, but not the position: that column and line lie in the window
// is up to the caller.
bool t_GlyphDrawable(const t_Window& w, uint8_t code) {
  const t_Font& f = w.Font;
  int64_t fw = f.Width, fh = f.Height, width = w.Width, depth = w.BitDepth, start = w.MemoryStart;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  // The font holds one coverage byte a pixel, counted from code 0 and not from the font's Start.
  // At 8 by 16 a glyph takes 128 bytes, so code 65 begins at byte 8320 and needs 8448 bytes of
  // data.
  size_t glyph = size_t(code) * size_t(fw * fh);
  if (glyph + size_t(fw * fh) > f.Data.size()) return false;
  return start >= 0 && start + width * w.Height * depth / 8 <= MMU_TERMINAL_SIZE;
}

// Draws pixels and leaves the cell's code and colour to the caller. Ink and paper index the
// palette unmasked, so they must be 0 to 15.
void t_DrawGlyph(const t_Window& w, uint8_t code, int ink, int paper, int64_t column, int64_t line) {
  if (!t_GlyphDrawable(w, code)) return;
  const t_Font& f = w.Font;
  int64_t fw = f.Width, fh = f.Height, width = w.Width, depth = w.BitDepth;
  const uint8_t* src = f.Data.data() + size_t(code) * size_t(fw * fh);
  uint8_t* base = t_memory + w.MemoryStart;
  // The palette is fixed, so the shades of the last depth and colours serve
  // the next glyph too: output mostly keeps its colours for many cells.
  thread_local Shades last(0, t_Palette[0], t_Palette[0]);
  // The initial depth 0 matches no drawable depth, so the first glyph on each thread builds its
  // shades. Each thread has its own copy, so filling the cache needs no lock.
  if (last.depth != depth || !(last.P == t_Palette[paper]) || !(last.K == t_Palette[ink]))
    last = Shades(int(depth), t_Palette[paper], t_Palette[ink]);
  Shades& shades = last;
  // Columns and lines count from 1: column 3 of a font 8 wide starts at pixel 16.
  int64_t x0 = fw * (column - 1), y0 = fh * (line - 1);
  switch (depth) {
    case 1: draw_rows<1>(base, src, shades, width, x0, y0, fw, fh); break;
    case 4: draw_rows<4>(base, src, shades, width, x0, y0, fw, fh); break;
    case 8: draw_rows<8>(base, src, shades, width, x0, y0, fw, fh); break;
    case 16: draw_rows<16>(base, src, shades, width, x0, y0, fw, fh); break;
    case 24: draw_rows<24>(base, src, shades, width, x0, y0, fw, fh); break;
    case 32: draw_rows<32>(base, src, shades, width, x0, y0, fw, fh); break;
    default: break;
  }
}

// Gives, for each coverage value, the red-green-blue colour that a glyph drawn by t_DrawGlyph
// shows at this depth. It uses the same Shades, so both agree.
void t_GlyphShades(int64_t depth, int ink, int paper, uint32_t (&out)[256]) {
  Shades shades(int(depth), t_Palette[paper & 15], t_Palette[ink & 15]);
  auto rgb = [](const t_RGBColor& c) { return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue; };
  for (int v = 0; v < 256; ++v) {
    int32_t s = shades.of(v);
    switch (depth) {
      case 1: out[v] = rgb(t_Palette[s ? 15 : 0]); break;
      case 4: out[v] = rgb(t_Palette[s & 15]); break;
      case 8:
      // The multiplication repeats the grey level in all three parts: 0x80 becomes 0x808080.
      case 16: out[v] = uint32_t(s & 255) * 0x010101u; break;
      default: out[v] = uint32_t(s) & 0xFFFFFFu;
    }
  }
}

void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t colour, int64_t column, int64_t line) {
  if (window > 7) {
    logline("t_PrintSymbol", "Window is not a graphic window.");
    return;
  }
  t_Window& w = t_Windows[window];
  int64_t redirect = w.TextRedirectOutput;
  if (redirect == 2) {
    // Redirected output leaves the window's pixels and cells unchanged.
    write_stdout(code);
    return;
  }
  if (redirect != 1) return;
  if (!t_TextUsable(window) || w.Font.Data.empty()) {
    logline("t_PrintSymbol", "Window #" + std::to_string(window) + " not initialized.");
    return;
  }
  int ink = colour >> 4, paper = colour & 15;
  // The swapped pair is also what the cell stores below, so a later redraw from the cell needs no
  // knowledge of the inverse mode.
  if (w.TextInverse) std::swap(ink, paper);
  const t_Font& f = w.Font;
  // The test is on the glyph's far edge in pixels: in a window 640 wide with a font 8 wide, column
  // 80 ends at 640 and passes, and column 81 is refused.
  if (column < 1 || line < 1 || f.Width * column > w.Width || f.Height * line > w.Height) {
    logline("t_PrintSymbol", "Window #" + std::to_string(window) + " illegal coordinates (x = " +
                                 std::to_string(column) + ", y = " + std::to_string(line) + ").");
    return;
  }
  int64_t cell = t_CellOffset(w, column, line);
  // A glyph may wait only if it has a cell to be drawn from later and is sure to be drawable then;
  // everything else is handled at once, messages included.
  bool deferrable = code >= f.Start && code <= f.End && f.Format == 2 && cell >= 0 && t_GlyphDrawable(w, code);
  // In a burst the glyph waits: the cell's code and colour are all it needs later.
  if (!deferrable || !t_DeferCell(window, cell)) {
    t_DeferFlush(window);  // whatever waits goes first, as it was printed first
    // A code outside the font's range draws nothing, yet it is still stored in its cell below.
    if (code >= f.Start && code <= f.End) {
      if (f.Format == 2) {
        t_DrawGlyph(w, code, ink, paper, column, line);
      } else if (f.Format == 0 || f.Format == 100 || f.Format == 102) {
        logline("t_PrintSymbol", "Font format must be uncompressed grey for text-printing.");
      } else {
        logline("t_PrintSymbol", "Illegal font format.");
      }
    }
  }
  if (cell < 0) return;
  // Needed for a waiting glyph as well, since it is drawn later from these two bytes. The colour
  // byte has the ink in its high half: ink 15 on paper 1 is 0xF1.
  t_memory[w.TextMemoryStart + cell] = code;
  t_memory[t_ColourPlane(w) + cell] = uint8_t(paper | ink << 4);
}

void t_PrintSymbol(uint8_t window, uint8_t code, int64_t column, int64_t line) {
  // Checked here too, because the window's colour is read before the full version can test the
  // number.
  if (window > 7) {
    logline("t_PrintSymbol", "Window is not a graphic window.");
    return;
  }
  t_PrintSymbol(window, code, t_Windows[window].TextColor, column, line);
}

void t_PrintSymbol(uint8_t window, uint8_t code) {
  if (window > 7) {
    logline("t_PrintSymbol", "Window is not a graphic window.");
    return;
  }
  const t_Window& w = t_Windows[window];
  // The cursor does not move; callers that print on follow with t_CursorRight.
  t_PrintSymbol(window, code, w.TextColor, w.TextHpos, w.TextVpos);
}
