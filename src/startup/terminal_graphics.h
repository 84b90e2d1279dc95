// Guest graphics in a text terminal: which cells of the monitor window hold
// drawing rather than text, and the ways a terminal can show those cells'
// pixels (kitty graphics protocol, sixel, or half-block characters in 24-bit
// colour). Text cells stay text, so they stay as sharp as the terminal's font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/inbound.h"
#include "terminal/window_types.h"

enum class startup_GraphicsMode { Off, Blocks, Sixel, Kitty };

// The mode --graphics names; Blocks for "auto", which the terminal's replies
// settle (startup_GraphicsReplies).
startup_GraphicsMode startup_GraphicsModeNamed(const std::string& name);

// What the front end sends to learn what the terminal can show: a kitty
// graphics query, then a request for the primary device attributes, which
// every terminal answers and always last.
inline constexpr char startup_GraphicsQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

// The terminal's answers to startup_GraphicsQuery among the bytes read since
// it was sent: Kitty when the graphics query was answered "OK", else Sixel
// when the device attributes list 4 (sixel graphics), else Blocks. Complete
// is set once the device attributes have come; rest gets every byte that is
// no part of an answer (keys typed meanwhile), in order.
struct startup_GraphicsAnswer {
  startup_GraphicsMode Mode = startup_GraphicsMode::Blocks;
  bool Complete = false;
  std::string Rest;
};
startup_GraphicsAnswer startup_GraphicsReplies(const std::string& bytes);

// One flag a text cell (row by row, TextWidth x TextHeight), set where the
// window's picture differs from the cell's glyph in the cell's colours, so
// something was drawn there. Empty when the picture does not hold the text
// screen (no font, other size).
std::vector<bool> startup_GraphicCells(const t_Window& w, const uint8_t* textPlane, const uint8_t* colourPlane,
                                       const t_Image& picture);

// The part x, y, width x height of a picture scaled to outWidth x outHeight
// pixels, each the mean of the pixels it covers.
t_Image startup_ScaledPart(const t_Image& picture, int64_t x, int64_t y, int64_t width, int64_t height,
                           int64_t outWidth, int64_t outHeight);

// A picture as a sixel image (DCS ... ST): its own colours when it has at
// most 256, else the nearest of 6 x 6 x 6 levels.
std::string startup_SixelImage(const t_Image& picture);

// A picture for the kitty graphics protocol, shown over columns x rows cells
// from the cursor, which stays where it is; RGB data in base64, in pieces of
// at most 4096 characters.
std::string startup_KittyImage(const t_Image& picture, int64_t columns, int64_t rows);
// Removes every kitty image placed on a screen row (1-based).
std::string startup_KittyClearRow(int64_t row);
// Removes every kitty image.
inline constexpr char startup_KittyClearAll[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

// One cell as the upper half block in 24-bit colour: top as its ink, bottom
// as its paper (0xRRGGBB words, higher bits ignored).
std::string startup_HalfBlock(uint32_t top, uint32_t bottom);
