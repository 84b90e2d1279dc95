// g_Plot and the shapes built on it. Every pixel goes through g_Plot's
// checks; lines and ovals do no clipping of their own except where noted.
#include "terminal/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "memory/mmu.h"
#include "terminal/deferred.h"
#include "terminal/window.h"
#include "utilities/log.h"

namespace {

constexpr double kQuarterPi = 0.78539816339744830962;
constexpr double kHalfPi = 1.57079632679489661923;

// The window checks of the g_ routines: false (after the message) when the
// window may not be drawn in.
bool usable(const char* routine, uint8_t window) {
  if (window > 7) {
    logline(routine, "Window is not a graphic window.");
    return false;
  }
  if (!t_TerminalReady.load(std::memory_order_relaxed) || !t_Windows[window].Initialized) {
    logline(routine, "Graphic window #" + std::to_string(window) + " not initialized.");
    return false;
  }
  // Glyphs still waiting in this thread's print burst go first, so they
  // never land on top of the pixels drawn now.
  t_DeferFlush(window);
  return true;
}

// The graphic block's bytes, or nullptr when the recorded block does not lie
// inside t_memory (then nothing is read or written).
uint8_t* picture(const t_Window& w) {
  const int64_t start = w.MemoryStart, width = w.Width, height = w.Height, depth = w.BitDepth;
  if (t_memory == nullptr || start < 0 || width <= 0 || height <= 0 || depth <= 0) return nullptr;
  if (start + (width * height * depth + 7) / 8 > MMU_TERMINAL_SIZE) return nullptr;
  return t_memory + start;
}

bool inside(const t_Window& w, int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < w.Width && y < w.Height; }

uint32_t pack(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{alpha} | uint32_t{red} << 8 | uint32_t{green} << 16 | uint32_t{blue} << 24;
}
uint32_t pack(const t_RGBColor& c) { return pack(c.Alpha, c.Red, c.Green, c.Blue); }

uint8_t grey(const t_RGBColor& c) { return static_cast<uint8_t>((c.Red + c.Green + c.Blue) / 3); }

// One channel under a drawing mode (0 when the mode draws nothing).
uint8_t mix(int64_t mode, bool wide, uint8_t c, uint8_t o, uint8_t a) {
  switch (mode) {
    case 1: return wide ? static_cast<uint8_t>(c * a / 255 + o * (255 - a) / 255) : static_cast<uint8_t>((c + o) >> 1);
    case 4: return static_cast<uint8_t>((c + o) >> 1);
    case 5: return c & o;
    case 6: return c | o;
    case 7: return c ^ o;
    default: return c;
  }
}

// 24 and 32 bits: red, green, blue at p (the first byte before them at 32).
void plot_rgb(const t_Window& w, uint8_t* p, bool wide) {
  const int64_t mode = w.DrawingMode;
  if (mode < 0 || mode > 7) return;
  const t_RGBColor c = w.RGBColor;
  uint8_t* rgb = wide ? p + 1 : p;
  rgb[0] = mix(mode, wide, c.Red, rgb[0], c.Alpha);
  rgb[1] = mix(mode, wide, c.Green, rgb[1], c.Alpha);
  rgb[2] = mix(mode, wide, c.Blue, rgb[2], c.Alpha);
  if (wide && mode == 0) p[0] = c.Alpha;
  if (wide && mode == 2) p[0] = 255;
}

}  // namespace

void g_Plot(uint8_t window, int64_t x, int64_t y) {
  if (!usable("g_Plot", window)) return;
  t_Window& w = t_Windows[window];
  if (!inside(w, x, y)) return;
  const int64_t width = w.Width, depth = w.BitDepth;
  uint8_t* base = picture(w);
  const uint8_t ink = w.TextColor >> 4;
  switch (depth) {
    case 1:
      if (base) {
        uint8_t& byte = base[(width >> 3) * y + (x >> 3)];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        byte = w.TextColor >= 0x90 ? (byte | bit) : (byte & ~bit);
      }
      break;
    case 4:
      if (base) {
        uint8_t& byte = base[(width >> 1) * y + (x >> 1)];
        byte = (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | ink << 4) : static_cast<uint8_t>((byte & 0xF0) | ink);
      }
      break;
    case 8:
      if (base) base[y * width + x] = grey(w.RGBColor);
      break;
    case 16:
      if (base) {
        uint8_t* p = base + 2 * (y * width + x);
        p[0] = w.RGBColor.Alpha;
        p[1] = grey(w.RGBColor);
      }
      break;
    case 24:
    case 32:
      if (base) plot_rgb(w, base + (y * width + x) * (depth / 8), depth == 32);
      break;
    default:
      logline("g_Plot", "Illegal bit depth (" + std::to_string(depth) + ").");
      break;
  }
  w.PositionX = x;
  w.PositionY = y;
}

int64_t g_Scrn(uint8_t window, int64_t x, int64_t y, g_ScrnForm form) {
  const bool palette = form == g_ScrnForm::Palette;
  const int64_t outside = palette ? 0 : 255;
  if (window > 7 || !t_TerminalReady.load(std::memory_order_relaxed) || !t_Windows[window].Initialized)
    return outside;
  const t_Window& w = t_Windows[window];
  const uint8_t* base = picture(w);
  if (base == nullptr || !inside(w, x, y)) return outside;
  const int64_t width = w.Width;
  switch (w.BitDepth) {
    case 1: {
      const bool set = base[(width >> 3) * y + (x >> 3)] & (0x80 >> (x & 7));
      return palette ? (set ? 15 : 0) : pack(t_Palette[set ? 15 : 0]);
    }
    case 4: {
      const uint8_t byte = base[(width >> 1) * y + (x >> 1)];
      const uint8_t nibble = (x & 1) == 0 ? byte >> 4 : byte & 0x0F;
      return palette ? nibble : pack(t_Palette[nibble]);
    }
    case 8: {
      const uint8_t g = base[y * width + x];
      return palette ? 0 : pack(0, g, g, g);
    }
    case 16: {
      const uint8_t* p = base + 2 * (y * width + x);
      return palette ? 0 : pack(p[0], p[1], p[1], p[1]);
    }
    case 24: {
      const uint8_t* p = base + 3 * (y * width + x);
      return palette ? 0 : pack(0, p[0], p[1], p[2]);
    }
    case 32: {
      const uint8_t* p = base + 4 * (y * width + x);
      if (palette) return (p[1] | p[2] | p[3]) == 0 ? 0 : 15;
      return pack(p[0], p[1], p[2], p[3]);
    }
    default:
      return outside;
  }
}

namespace {

void line(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t n = std::max(std::llabs(x2 - x1), std::llabs(y2 - y1));
  if (n >= 1) {
    g_Plot(window, x1, y1);
    const double dx = static_cast<double>(x2 - x1) / static_cast<double>(n);
    const double dy = static_cast<double>(y2 - y1) / static_cast<double>(n);
    double x = static_cast<double>(x1), y = static_cast<double>(y1);
    for (int64_t i = 0; i < n - 1; ++i) {
      x += dx;
      y += dy;
      g_Plot(window, static_cast<int64_t>(x + 0.5), static_cast<int64_t>(y + 0.5));
    }
  }
  g_Plot(window, x2, y2);
}

}  // namespace

void g_Line(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (!usable("g_Line", window)) return;
  line(window, x1, y1, x2, y2);
}

void g_LineTo(uint8_t window, int64_t x, int64_t y) {
  if (!usable("g_LineTo", window)) return;
  const t_Window& w = t_Windows[window];
  line(window, w.PositionX, w.PositionY, x, y);
}

// A horizontal g_Line steps by exactly one pixel, so its pixels inside the
// picture, and the last of them that sets the pen, are those of the clipped
// span drawn in the same direction.
void g_Span(uint8_t window, int64_t x1, int64_t x2, int64_t y) {
  if (!usable("g_Line", window)) return;
  const t_Window& w = t_Windows[window];
  if (y < 0 || y >= w.Height) return;
  const int64_t last = w.Width - 1;
  if (std::max(x1, x2) < 0 || std::min(x1, x2) > last) return;
  line(window, std::clamp<int64_t>(x1, 0, last), y, std::clamp<int64_t>(x2, 0, last), y);
}

// Above this radius the step of 1/(2r) replaces (pi/4)/r^2, whose work grows
// with the square of the radius. Both move each coordinate by less than one
// pixel a step, so neighbouring points touch.
constexpr double kFineStepRadius = 512;

void g_DrawOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (window > 7) {
    logline("g_DrawOval", "Window is not a graphic window.");
    return;
  }
  const double rx = static_cast<double>(std::llabs(x2 - x1) + 1) / 2;
  const double ry = static_cast<double>(std::llabs(y2 - y1) + 1) / 2;
  const double cx = static_cast<double>(x1) + rx, cy = static_cast<double>(y1) + ry;
  const double r = std::max(rx, ry);
  const double step = r == 0 ? kQuarterPi : r <= kFineStepRadius ? kQuarterPi / (r * r) : 0.5 / r;
  const int64_t mirror_x = static_cast<int64_t>(2 * cx), mirror_y = static_cast<int64_t>(2 * cy);
  int64_t last_x = 0, last_y = 0;
  bool first = true;
  for (double theta = -kHalfPi; theta <= 0; theta += step) {
    const int64_t px = static_cast<int64_t>(cx + rx * std::cos(theta));
    const int64_t py = static_cast<int64_t>(cy + ry * std::sin(theta));
    if (!first && px == last_x && py == last_y) continue;
    first = false;
    last_x = px;
    last_y = py;
    g_Plot(window, px, py);
    g_Plot(window, mirror_x - px, py);
    g_Plot(window, px, mirror_y - py);
    g_Plot(window, mirror_x - px, mirror_y - py);
  }
}

void g_FillOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (window > 7) {
    logline("g_FillOval", "Window is not a graphic window.");
    return;
  }
  // A box without height or width is a line; the procedure below would
  // divide by the zero height or leave gaps down a zero-width box.
  if (x1 == x2 || y1 == y2) return g_Line(window, x1, y1, x2, y2);
  const double rx = static_cast<double>(std::llabs(x2 - x1)) / 2;
  const double ry = static_cast<double>(std::llabs(y2 - y1)) / 2;
  const double cx = static_cast<double>(x1) + rx, cy = static_cast<double>(y1) + ry;
  const double step = kQuarterPi / ry;
  const int64_t mirror_x = static_cast<int64_t>(2 * cx), mirror_y = static_cast<int64_t>(2 * cy);
  int64_t last_y = 0;
  bool first = true;
  for (double theta = -kHalfPi; theta <= 0; theta += step) {
    const int64_t py = static_cast<int64_t>(cy + 0.5 + ry * std::sin(theta));
    if (!first && py == last_y) continue;
    first = false;
    last_y = py;
    const int64_t px = static_cast<int64_t>(cx + 0.5 + rx * std::cos(theta) - 0.5);
    const int64_t px2 = mirror_x - px;
    g_Span(window, px, px2, py);
    const int64_t py2 = mirror_y - py;
    if (py2 != py) g_Span(window, px, px2, py2);
  }
}
