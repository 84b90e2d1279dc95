// Pictures of guest windows: the graphic block turned into 32-bit pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Width x Height pixels, rows from the top; each pixel the word 0xAARRGGBB with
// alpha 255 (premultiplied ARGB, what the desktop host draws directly).
struct t_Image {
  int64_t Width = 0;
  int64_t Height = 0;
  std::vector<uint32_t> Pixels;
};

// The picture of a visible, initialised window; none otherwise. Main thread.
std::optional<t_Image> t_WindowImage(uint8_t window);
// The same into an image whose buffer is reused between frames.
bool t_WindowImage(uint8_t window, t_Image& image);

// Asks the window's view to redraw now, or marks it as needing display.
void t_WindowUpdate(uint8_t window, bool deferred);

// A view's presentation of its window: VerticalBlank is false while it builds
// the picture. Returns whether a picture was made.
bool t_PresentWindow(uint8_t window, t_Image& image);

// Whether window n's view presents its picture as layer contents: the
// window's QuickUpdate once initialised, false before.
bool t_WantsUpdateLayer(uint8_t window);
