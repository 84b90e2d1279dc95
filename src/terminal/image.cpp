// t_WindowImage: one pass over the graphic block into premultiplied ARGB words.
#include "terminal/image.h"

#include <array>
#include <bit>
#include <chrono>
#include <cstring>

#include "memory/mmu.h"
#include "terminal/window.h"
#include "utilities/log.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t palette_word(int i) {
  const t_RGBColor& c = t_Palette[i & 15];
  return kOpaque | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
}

void convert_1(const uint8_t* src, uint32_t* out, int64_t pixels) {
  // Eight output words per source byte, looked up whole.
  static const auto table = [] {
    std::array<std::array<uint32_t, 8>, 256> t{};
    for (int b = 0; b < 256; ++b)
      for (int bit = 0; bit < 8; ++bit) t[size_t(b)][size_t(bit)] = palette_word((b & (0x80 >> bit)) ? 15 : 0);
    return t;
  }();
  int64_t bytes = pixels / 8;
  for (int64_t i = 0; i < bytes; ++i, out += 8) std::memcpy(out, table[src[i]].data(), sizeof(uint32_t) * 8);
}

void convert_4(const uint8_t* src, uint32_t* out, int64_t pixels) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = palette_word(i);
  for (int64_t i = 0; i < pixels / 2; ++i) {
    out[2 * i] = words[src[i] >> 4];
    out[2 * i + 1] = words[src[i] & 15];
  }
}

// Grey g at byte offset `offset` of every `stride`-byte pixel.
void convert_grey(const uint8_t* src, uint32_t* out, int64_t pixels, int stride, int offset) {
  for (int64_t i = 0; i < pixels; ++i) {
    uint32_t g = src[i * stride + offset];
    out[i] = kOpaque | g << 16 | g << 8 | g;
  }
}

uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;  // bytes in little-endian order: p[0] lowest
}

void convert_24(const uint8_t* src, uint32_t* out, int64_t pixels) {
  // Four pixels from three words at a time: the stride of 3 keeps the plain
  // loop from being widened by the compiler.
  int64_t i = 0;
  for (; i + 4 <= pixels; i += 4, src += 12) {
    uint32_t w0 = load32(src), w1 = load32(src + 4), w2 = load32(src + 8);
    out[i] = kOpaque | __builtin_bswap32(w0) >> 8;
    out[i + 1] = kOpaque | (w0 >> 24) << 16 | (w1 & 0xFF) << 8 | (w1 >> 8 & 0xFF);
    out[i + 2] = kOpaque | (w1 >> 16 & 0xFF) << 16 | (w1 >> 24) << 8 | (w2 & 0xFF);
    out[i + 3] = kOpaque | (__builtin_bswap32(w2) & 0xFFFFFF);
  }
  for (; i < pixels; ++i, src += 3) out[i] = kOpaque | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
}

void convert_32(const uint8_t* src, uint32_t* out, int64_t pixels) {
  // The bytes x, red, green, blue read big-endian are already 0xxxRRGGBB.
  for (int64_t i = 0; i < pixels; ++i, src += 4) out[i] = kOpaque | (__builtin_bswap32(load32(src)) & 0xFFFFFF);
}

}  // namespace

bool t_WindowImage(uint8_t window, t_Image& image) {
  if (!t_TerminalReady.load(std::memory_order_relaxed) || window > 7) return false;
  t_Window& w = t_Windows[window];
  if (!w.Initialized) {
    logline("t_WindowImage", "Graphic window #" + std::to_string(window) + " not initialized.");
    return false;
  }
  if (!w.Visible) return false;
  auto started = std::chrono::steady_clock::now();
  // One read of the geometry: the program thread may re-initialise meanwhile.
  int64_t width = w.Width, height = w.Height, depth = w.BitDepth, start = w.MemoryStart;
  int64_t pixels = width * height;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    logline("t_WindowImage", "Illegal bit depth.");
    return false;
  }
  if (pixels <= 0 || start < 0 || start + pixels * depth / 8 > MMU_TERMINAL_SIZE || !t_memory) {
    logline("t_WindowImage", "Data could not be collected, image could not be created.");
    return false;
  }
  image.Width = width;
  image.Height = height;
  image.Pixels.resize(size_t(pixels));
  const uint8_t* src = t_memory + start;
  uint32_t* out = image.Pixels.data();
  switch (depth) {
    case 1: convert_1(src, out, pixels); break;
    case 4: convert_4(src, out, pixels); break;
    case 8: convert_grey(src, out, pixels, 1, 0); break;
    case 16: convert_grey(src, out, pixels, 2, 1); break;
    case 24: convert_24(src, out, pixels); break;
    default: convert_32(src, out, pixels); break;
  }
  auto elapsed = std::chrono::steady_clock::now() - started;
  w.UpdateDuration = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  w.UpdateFinished = t_AbsoluteMilliseconds();
  return true;
}

std::optional<t_Image> t_WindowImage(uint8_t window) {
  t_Image image;
  if (!t_WindowImage(window, image)) return std::nullopt;
  return image;
}

void t_WindowUpdate(uint8_t window, bool deferred) {
  if (!t_TerminalReady.load(std::memory_order_relaxed)) return;
  if (!t_CheckGraphicNumber("t_WindowUpdate", window)) return;
  host_OnMain([&] {
    host_View* view = host().View(window);
    if (!view) {
      logline("t_WindowUpdate", "Window #" + std::to_string(window) + " view is nil, resource undefined.");
      return;
    }
    host().RequestRedraw(view, !deferred);
  });
}

bool t_PresentWindow(uint8_t window, t_Image& image) {
  if (window > 7 || !t_TerminalReady.load(std::memory_order_relaxed)) return false;
  t_Window& w = t_Windows[window];
  w.VerticalBlank = false;
  bool made = t_WindowImage(window, image);
  w.VerticalBlank = true;
  return made;
}

bool t_WantsUpdateLayer(uint8_t window) {
  if (window > 7 || !t_TerminalReady.load(std::memory_order_relaxed)) return false;
  const t_Window& w = t_Windows[window];
  return w.Initialized && w.QuickUpdate;
}
