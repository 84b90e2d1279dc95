// Pixel graphics on a window's graphic block (g_) and low-resolution block
// graphics on its text screen (t_Plot, t_Scrn, t_PlotHalfSize).
#pragma once

#include <cstdint>

// What g_Scrn returns: a palette index, or the pixel's colour packed with
// alpha in bits 0-7, red 8-15, green 16-23 and blue 24-31.
enum class g_ScrnForm { Palette, Colour };

void g_Plot(uint8_t window, int64_t x, int64_t y);
int64_t g_Scrn(uint8_t window, int64_t x, int64_t y, g_ScrnForm form);
void g_Line(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
void g_LineTo(uint8_t window, int64_t x, int64_t y);
// A horizontal line from (x1, y) to (x2, y) drawn as g_Line draws it, but
// without visiting the pixels outside the picture: same pixels, same pen.
void g_Span(uint8_t window, int64_t x1, int64_t x2, int64_t y);
void g_DrawOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
void g_FillOval(uint8_t window, int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// The code of a two-block cell of t_Plot: its glyph shows the upper block in
// the cell's ink and the lower in its paper. Codes 0..15 are the quarter
// blocks of t_PlotHalfSize: each set bit a blank quarter (8 upper left,
// 4 upper right, 2 lower left, 1 lower right), so 3 is both at once.
inline constexpr uint8_t t_TwoBlocks = 3;

void t_Plot(uint8_t window, int64_t x, int64_t y);
int64_t t_Scrn(uint8_t window, int64_t x, int64_t y);
void t_PlotHalfSize(uint8_t window, int64_t x, int64_t y, bool plot);
