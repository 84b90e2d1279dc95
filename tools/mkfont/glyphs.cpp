#include "mkfont/glyphs.h"

namespace {

constexpr int W = kGlyphWidth, H = kGlyphHeight;
constexpr int CX = W / 2 - 1, CY = H / 2 - 1;  // the 2-pixel centre lines start here

void fill(Glyph& g, int x0, int y0, int x1, int y1) {  // inclusive corners
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (x >= 0 && x < W && y >= 0 && y < H) g[size_t(y * W + x)] = 255;
}

// Centre lines from the middle towards each edge the piece connects.
void lines(Glyph& g, bool up, bool down, bool left, bool right, int thick = 2) {
  int x0 = CX - (thick - 2) / 2, y0 = CY - (thick - 2) / 2;
  if (up) fill(g, x0, 0, x0 + thick - 1, y0 + thick - 1);
  if (down) fill(g, x0, y0, x0 + thick - 1, H - 1);
  if (left) fill(g, 0, y0, x0 + thick - 1, y0 + thick - 1);
  if (right) fill(g, x0, y0, W - 1, y0 + thick - 1);
}

// Double lines: two thin strokes 3 pixels either side of the centre.
void doubles(Glyph& g, bool up, bool down, bool left, bool right) {
  const int a = CX - 3, b = CX + 4, c = CY - 3, d = CY + 4;
  if (up) fill(g, a, 0, a, c), fill(g, b, 0, b, c);
  if (down) fill(g, a, d, a, H - 1), fill(g, b, d, b, H - 1);
  if (left) fill(g, 0, c, a, c), fill(g, 0, d, a, d);
  if (right) fill(g, b, c, W - 1, c), fill(g, b, d, W - 1, d);
  if (up || down) {
    if (!left) fill(g, a, up ? 0 : c, a, down ? H - 1 : d);
    if (!right) fill(g, b, up ? 0 : c, b, down ? H - 1 : d);
  }
  if (left || right) {
    if (!up) fill(g, left ? 0 : a, c, right ? W - 1 : b, c);
    if (!down) fill(g, left ? 0 : a, d, right ? W - 1 : b, d);
  }
}

// The stripes of a window's title bar, between columns x0 and x1.
void stripes(Glyph& g, int x0, int x1) {
  for (int y = 7; y <= 24; y += 4) fill(g, x0, y, x1, y + 1);
}

void arrow(Glyph& g, bool to_left) {
  fill(g, 2, CY, 13, CY + 1);
  for (int i = 0; i < 6; ++i) {
    int x = to_left ? 2 + i : 13 - i;
    fill(g, x, CY - i, x, CY + 1 + i);
  }
}

void circle(Glyph& g) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int dx = 2 * x + 1 - W, dy = 2 * y + 1 - H;
      int r2 = dx * dx + dy * dy;
      if (r2 <= 14 * 14 && r2 >= 10 * 10) g[size_t(y * W + x)] = 255;
    }
}

}  // namespace

bool drawn_glyph(int code, Glyph& g) {
  g.fill(0);
  if (code >= 0 && code <= 14) {
    // Quarter blocks: a set bit is a quarter showing paper (top-left 8,
    // top-right 4, bottom-left 2, bottom-right 1); code 3 is ink above.
    if (!(code & 8)) fill(g, 0, 0, W / 2 - 1, H / 2 - 1);
    if (!(code & 4)) fill(g, W / 2, 0, W - 1, H / 2 - 1);
    if (!(code & 2)) fill(g, 0, H / 2, W / 2 - 1, H - 1);
    if (!(code & 1)) fill(g, W / 2, H / 2, W - 1, H - 1);
    return true;
  }
  switch (code) {
    case 15: case 16: case 17: case 20: case 21: case 22: case 23: case 24: case 25: case 26:
    case 27: case 28: case 29: case 30: case 31:
      return true;  // blank
    case 18: stripes(g, 0, W / 2 - 3); return true;    // title bar ends before the title
    case 19: stripes(g, W / 2 + 2, W - 1); return true;  // and starts again after it
    case 127:  // checkered block: the escape-mode cursor
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (((x / 2) + (y / 2)) % 2 == 0) g[size_t(y * W + x)] = 255;
      return true;
    case 128: lines(g, true, true, true, true, 2); fill(g, 3, 10, 12, 21); return true;  // mark
    case 129: fill(g, 0, 0, W - 1, H - 1); return true;
    case 130: arrow(g, true); return true;
    case 131: doubles(g, false, false, true, true); return true;
    case 132: arrow(g, false); return true;
    case 133: circle(g); return true;
    case 134: lines(g, false, true, false, true); return true;   // top-left corner
    case 135: lines(g, false, true, true, false); return true;   // top-right corner
    case 136: lines(g, true, false, false, true); return true;   // bottom-left corner
    case 137: lines(g, true, false, true, false); return true;   // bottom-right corner
    case 138: fill(g, 0, 0, 1, H - 1); return true;              // right side of a frame
    case 139: fill(g, W - 2, 0, W - 1, H - 1); return true;      // left side of a frame
    case 140: fill(g, 0, 0, W - 1, 1); return true;              // bottom of a frame
    case 141: fill(g, 0, H - 2, W - 1, H - 1); return true;      // top of a frame
    case 142: lines(g, true, true, false, true); return true;
    case 143: lines(g, true, true, true, false); return true;
    case 144: lines(g, false, true, true, true); return true;
    case 145: lines(g, true, false, true, true); return true;
    case 146: lines(g, true, true, true, true); return true;
    case 147: doubles(g, false, true, false, true); return true;
    case 148: doubles(g, false, true, true, false); return true;
    case 149: doubles(g, true, false, false, true); return true;
    case 150: doubles(g, true, false, true, false); return true;
    case 151: doubles(g, true, true, false, true); return true;
    case 152: doubles(g, true, true, true, false); return true;
    case 153: doubles(g, true, true, true, true); return true;
    case 154: lines(g, false, false, true, true); return true;
    case 155: lines(g, false, false, true, true, 4); return true;
    case 156: lines(g, true, true, false, false); return true;
    case 157: doubles(g, true, true, false, false); return true;
    case 158: lines(g, true, true, true, true, 4); return true;
    case 159: stripes(g, 0, W - 1); return true;                 // title bar
    case 160: fill(g, 2, 24, 13, 25), fill(g, 2, 19, 3, 25), fill(g, 12, 19, 13, 25); return true;
    default: return false;
  }
}
