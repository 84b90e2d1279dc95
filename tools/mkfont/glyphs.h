// The glyphs drawn by hand rather than taken from the typeface: quarter blocks,
// frame pieces, title-bar stripes and marks. Cells are 16 x 32 coverage bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 32;

using Glyph = std::array<uint8_t, kGlyphWidth * kGlyphHeight>;

// Fills g with the hand-drawn glyph of code; false when the code has none.
bool drawn_glyph(int code, Glyph& g);
