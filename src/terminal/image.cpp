// t_WindowImage: one pass over the graphic block into premultiplied ARGB words.
#include "terminal/image.h"

#include <array>
#include <bit>
#include <chrono>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// The reference loops below convert any count; the byte-shuffle forms take
// whole blocks and leave the rest of the picture to them.
#if defined(__x86_64__) || defined(__i386__)
#define T_IMAGE_SHUFFLES 1

// Red, green, blue (24 bits) or x, red, green, blue (32 bits) per pixel into
// the little-endian words B, G, R, 0; the opaque byte is ORed in after.
__attribute__((target("avx2"))) int64_t shuffle_avx2(const uint8_t* src, uint32_t* out, int64_t pixels, int bytes) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
  const __m256i order = bytes == 3 ? _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                                      2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                   : _mm256_setr_epi8(3, 2, 1, -1, 7, 6, 5, -1, 11, 10, 9, -1, 15, 14, 13, -1,  //
                                                      3, 2, 1, -1, 7, 6, 5, -1, 11, 10, 9, -1, 15, 14, 13, -1);
  // Eight pixels a step, four in each half; a 24-bit step reads four bytes
  // past its pixels, so the last step stays for the reference loop.
  const int64_t step_bytes = 8 * bytes;
  int64_t i = 0;
  for (; (i + 8) * bytes + (bytes == 3 ? 4 : 0) <= pixels * bytes; i += 8, src += step_bytes) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * bytes));
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(_mm256_shuffle_epi8(both, order), opaque));
  }
  return i;
}

__attribute__((target("ssse3"))) int64_t shuffle_ssse3(const uint8_t* src, uint32_t* out, int64_t pixels, int bytes) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  const __m128i order = bytes == 3 ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                   : _mm_setr_epi8(3, 2, 1, -1, 7, 6, 5, -1, 11, 10, 9, -1, 15, 14, 13, -1);
  const int64_t step_bytes = 4 * bytes;
  int64_t i = 0;
  for (; (i + 4) * bytes + (bytes == 3 ? 4 : 0) <= pixels * bytes; i += 4, src += step_bytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_shuffle_epi8(v, order), opaque));
  }
  return i;
}

using Shuffle = int64_t (*)(const uint8_t*, uint32_t*, int64_t, int);

// Chosen once by what the processor offers; none leaves every pixel to the
// reference loops.
Shuffle best_shuffle() {
  static const Shuffle chosen = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return &shuffle_avx2;
    if (__builtin_cpu_supports("ssse3")) return &shuffle_ssse3;
    return static_cast<Shuffle>(nullptr);
  }();
  return chosen;
}
#endif

// Pixels done by the fastest shuffle available (0 without one).
int64_t shuffled(const uint8_t* src, uint32_t* out, int64_t pixels, int bytes) {
#ifdef T_IMAGE_SHUFFLES
  if (Shuffle f = best_shuffle()) return f(src, out, pixels, bytes);
#endif
  (void)src, (void)out, (void)pixels, (void)bytes;
  return 0;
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
    case 24:
    case 32: {
      const int bytes = static_cast<int>(depth / 8);
      const int64_t done = shuffled(src, out, pixels, bytes);
      if (bytes == 3) {
        convert_24(src + done * 3, out + done, pixels - done);
      } else {
        convert_32(src + done * 4, out + done, pixels - done);
      }
      break;
    }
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
