/*
 * Converts between UTF-8 bytes and Unicode scalars, and counts or locates characters in a string.
 * One decoder judges whether a sequence is well formed: validation stops at its first refusal,
 * while walking puts U+FFFD in place of the bad byte and goes on, so counts and offsets treat such
 * a byte as one character.
 */
#include "utilities/utf8.h"

namespace {

// Length of a well-formed sequence at s[i], 0 if malformed; the scalar in c.
std::size_t decode(const std::uint8_t* s, std::size_t size, std::size_t i, char32_t& c) {
  std::uint8_t b = s[i];
  if (b < 0x80) {
    c = b;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if ((b & 0xE0) == 0xC0) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input is malformed; testing this first keeps the loop
  // below inside the buffer.
  if (i + len > size) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    std::uint8_t n = s[i + k];
    if ((n & 0xC0) != 0x80) return 0;
    c = (c << 6) | (n & 0x3F);
  }
  // A value below the minimum for its length is an overlong form: C0 80 gives 0, less than 0x80.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

char32_t utf8_next(std::string_view s, std::size_t& i) {
  char32_t c;
  std::size_t len = decode(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), i, c);
  if (len == 0) {
    // Just one byte is skipped, so a good character right after a broken lead byte is still found.
    ++i;
    return 0xFFFD;
  }
  i += len;
  return c;
}

void utf8_append(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

bool utf8_valid(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count;) {
    char32_t c;
    std::size_t len = decode(bytes, count, i, c);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::size_t utf8_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) utf8_next(s, i);
  return n;
}

std::size_t utf8_offset(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < s.size()) {
    utf8_next(s, i);
    --n;
  }
  return i;
}
