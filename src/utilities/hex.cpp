/*
 * Converts between 64-bit values and hexadecimal digits, both as Text and as host strings.
 * Formatting runs through one fixed-width routine that the other widths and the host string forms
 * wrap, while parsing and checking share one 256-entry table from byte to digit value. Values are
 * handled as unsigned, so shifts bring in zeros and overflow wraps.
 */
#include "utilities/hex.h"

#include <array>

#include "utilities/utf8.h"

namespace {

constexpr char digits[] = "0123456789ABCDEF";

// Built at compile time so that parsing is right even before start-up has run.
constexpr std::array<std::int8_t, 256> digit_values = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 16; ++i) {
    char c = digits[i];
    table[std::uint8_t(c)] = std::int8_t(i);
    // Letters are entered a second time in lower case, so 'A' and 'a' both give 10.
    if (c >= 'A') table[std::uint8_t(c - 'A' + 'a')] = std::int8_t(i);
  }
  return table;
}();

// Fills from the right, taking the low four bits each time, so higher digits that do not fit are
// dropped: 0x1A2B with count 2 gives "2B".
Text fixed(std::uint64_t value, int count) {
  Text t;
  t.Elements.resize(count);
  for (int i = count - 1; i >= 0; --i, value >>= 4) t.Elements[i] = std::uint8_t(digits[value & 0xF]);
  return t;
}

}  // namespace

std::uint8_t hexdigit(unsigned value) { return std::uint8_t(digits[value & 0xF]); }
int hexdigitvalue(std::uint8_t c) { return digit_values[c]; }

Text hexmin(std::int64_t value) {
  std::uint64_t v = std::uint64_t(value);
  // For 0x1A2, shifts by 4 and 8 leave something and the shift by 12 leaves 0, so count stops at
  // 3. The limit of 16 is tested first because shifting a 64-bit value by 64 is undefined.
  int count = 1;
  while (count < 16 && (v >> (4 * count)) != 0) ++count;
  return fixed(v, count);
}

Text hex2(std::int64_t value) { return fixed(std::uint64_t(value), 2); }
Text hex4(std::int64_t value) { return fixed(std::uint64_t(value), 4); }
Text hex6(std::int64_t value) { return fixed(std::uint64_t(value), 6); }
Text hex8(std::int64_t value) { return fixed(std::uint64_t(value), 8); }
Text hex10(std::int64_t value) { return fixed(std::uint64_t(value), 10); }
Text hex16(std::int64_t value) { return fixed(std::uint64_t(value), 16); }

std::string hexstringmin(std::int64_t value) { return texttostring(hexmin(value)); }
std::string hexstring2(std::int64_t value) { return texttostring(hex2(value)); }
std::string hexstring4(std::int64_t value) { return texttostring(hex4(value)); }
std::string hexstring8(std::int64_t value) { return texttostring(hex8(value)); }
std::string hexstring16(std::int64_t value) { return texttostring(hex16(value)); }

std::string hexstring(std::uint64_t value, int count) { return texttostring(fixed(value, count)); }

std::int64_t hexvalue(std::string_view s) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < s.size();) {
    // A character beyond ASCII ends the number: folding it to 7 bits would read
    // letters such as "Á" as the digit A.
    char32_t c = utf8_next(s, i);
    int digit = c < 0x80 ? digit_values[c] : -1;
    if (digit < 0) break;
    // Beyond 16 digits the oldest ones fall off the top; "FFFFFFFFFFFFFFFF" comes back as -1.
    value = value * 16 + unsigned(digit);
  }
  return std::int64_t(value);
}

// Length is not limited, so a string of 17 digits passes although hexvalue keeps only its low 64
// bits.
bool ishex(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (digit_values[std::uint8_t(c)] < 0) return false;
  return true;
}

// Works on single bytes without decoding: bytes from 0x80 up have -1 in the table and end the
// number like any other non-digit.
std::int64_t texthexvalue(const Text& t) {
  std::uint64_t value = 0;
  for (std::uint8_t b : t.Elements) {
    int digit = digit_values[b];
    if (digit < 0) break;
    value = value * 16 + unsigned(digit);
  }
  return std::int64_t(value);
}

bool textishex(const Text& t) {
  if (t.Elements.empty()) return false;
  for (std::uint8_t b : t.Elements)
    if (digit_values[b] < 0) return false;
  return true;
}
