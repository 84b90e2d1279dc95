#include "utilities/lzw.h"

#include <algorithm>
#include <cstddef>

std::vector<std::uint32_t> unpackbits(const std::vector<std::uint8_t>& bytes, int width) {
  std::vector<std::uint32_t> codes;
  if (width < 1 || width > 32) return codes;
  codes.reserve(bytes.size() * 8 / std::size_t(width));
  std::uint64_t buffer = 0;
  int held = 0;
  for (std::uint8_t b : bytes) {
    buffer = (buffer << 8) | b;
    held += 8;
    while (held >= width) {
      held -= width;
      codes.push_back(std::uint32_t((buffer >> held) & ((std::uint64_t(1) << width) - 1)));
      buffer &= (std::uint64_t(1) << held) - 1;
    }
  }
  return codes;
}

namespace {

// An entry is its prefix entry plus one last byte; strings are rebuilt backwards,
// so the dictionary stays linear in size however long its strings get.
struct Entry {
  std::uint32_t prefix;  // index of the prefix entry; unused for the 256 roots
  std::uint8_t last;
  std::uint8_t first;
  std::uint32_t length;
};

void append_entry(const std::vector<Entry>& dict, std::uint32_t code, std::vector<std::uint8_t>& out) {
  std::size_t start = out.size();
  out.resize(start + dict[code].length);
  for (std::size_t pos = out.size(); pos > start;) {
    out[--pos] = dict[code].last;
    code = dict[code].prefix;
  }
}

}  // namespace

std::vector<std::uint8_t> lzwdecode(const std::vector<std::uint32_t>& codes) {
  std::vector<std::uint8_t> out;
  if (codes.empty()) return out;
  std::vector<Entry> dict;
  dict.reserve(256 + codes.size());
  for (std::uint32_t b = 0; b < 256; ++b) dict.push_back({b, std::uint8_t(b), std::uint8_t(b), 1});

  std::uint32_t previous = codes[0] & 0xFF;
  out.push_back(std::uint8_t(previous));
  for (std::size_t n = 1; n < codes.size(); ++n) {
    std::uint32_t c = codes[n];
    std::uint32_t next = std::uint32_t(dict.size());
    std::uint8_t first;
    if (c < next) {
      first = dict[c].first;
    } else if (c == next) {
      first = dict[previous].first;  // the entry is previous + its own first byte
    } else {
      return {};
    }
    dict.push_back({previous, first, dict[previous].first, dict[previous].length + 1});
    append_entry(dict, c, out);
    previous = c;
  }
  return out;
}
