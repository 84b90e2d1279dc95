/*
 * Turns bytes into a width byte followed by packed LZW codes: lzwcompress runs lzwencode, measures
 * the largest code with lzwcodewidth and hands both to packbits. Four bytes of 65 become the codes
 * 65, 256, 65, which need 9 bits each, so 27 bits fill four bytes after the width. Empty input
 * gives the single byte 8.
 */
#include "mkfont/lzw_encode.h"

#include <cstddef>
#include <unordered_map>


std::vector<uint32_t> lzwencode(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> codes;
  if (bytes.empty()) return codes;
  // (prefix code << 8 | next byte) -> code of the longer string.
  std::unordered_map<uint64_t, uint32_t> dict;
  dict.reserve(bytes.size());
  uint32_t next = 256;
  uint32_t current = bytes[0];
  for (size_t i = 1; i < bytes.size(); ++i) {
    uint64_t key = uint64_t(current) << 8 | bytes[i];
    auto found = dict.find(key);
    if (found != dict.end()) {
      current = found->second;
      continue;
    }
    codes.push_back(current);
    dict.emplace(key, next++);
    current = bytes[i];
  }
  // The string matched so far has not been written yet when the input ends.
  codes.push_back(current);
  return codes;
}

int lzwcodewidth(const std::vector<uint32_t>& codes) {
  uint32_t largest = 255;
  for (uint32_t c : codes) largest = c > largest ? c : largest;
  int width = 0;
  while ((uint64_t(1) << width) <= largest) ++width;
  return width;
}

std::vector<uint8_t> packbits(const std::vector<uint32_t>& codes, int width) {
  std::vector<uint8_t> out;
  uint64_t buffer = 0;
  int held = 0;
  for (uint32_t c : codes) {
    buffer = buffer << width | (c & ((uint64_t(1) << width) - 1));
    held += width;
    while (held >= 8) {
      held -= 8;
      out.push_back(uint8_t(buffer >> held));
    }
    // Drops bits already written; fewer than 8 remain, so the next shift has room in 64 bits.
    buffer &= (uint64_t(1) << held) - 1;
  }
  if (held > 0) out.push_back(uint8_t(buffer << (8 - held)));
  return out;
}

std::vector<uint8_t> lzwcompress(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> codes = lzwencode(bytes);
  int width = lzwcodewidth(codes);
  std::vector<uint8_t> out{uint8_t(width)};
  std::vector<uint8_t> bits = packbits(codes, width);
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}
