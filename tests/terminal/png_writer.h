// A minimal PNG writer for looking at window pictures: RGB rows in stored
// (uncompressed) deflate blocks, so it needs no compression library.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "terminal/image.h"

namespace png {

// Works bit by bit from the low end: 0u - (crc & 1) is all ones when the low bit is set and zero
// otherwise, so the polynomial goes in without a branch. The result lacks the final inversion,
// which chunk adds.
inline uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

// Most significant byte first, as PNG fields and the zlib checksum need: 1280 goes out as 00 00 05
// 00.
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

inline void chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, but the checksum covers type and data, hence the joined
  // body.
  put32(file, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  file.insert(file.end(), body.begin(), body.end());
  put32(file, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

inline bool write(const std::string& path, const t_Image& image) {
  std::vector<uint8_t> raw;
  for (int64_t y = 0; y < image.Height; ++y) {
    raw.push_back(0);  // no filter
    for (int64_t x = 0; x < image.Width; ++x) {
      uint32_t p = image.Pixels[size_t(y * image.Width + x)];
      raw.push_back(uint8_t(p >> 16)), raw.push_back(uint8_t(p >> 8)), raw.push_back(uint8_t(p));
    }
  }
  std::vector<uint8_t> z{0x78, 0x01};
  // A stored block holds at most 65535 bytes: 1280 x 800 pixels give 800 * (1 + 3 * 1280) =
  // 3072800 bytes, so 47 blocks.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Length and its complement go low byte first, unlike put32.
    z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + int64_t(at), raw.begin() + int64_t(at + n));
    at += n;
    if (last) break;
  }
  // Adler-32 runs over the unpacked rows, not over the block headers in z.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  put32(z, b << 16 | a);

  std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, uint32_t(image.Width));
  put32(header, uint32_t(image.Height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", z);
  chunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return bool(out);
}

}  // namespace png
