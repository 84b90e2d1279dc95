/*
 * Searches, splits, joins, fills, trims and changes case in byte texts, and reads numbers from
 * them. The functions leave their arguments alone and return new values; out-of-range arguments
 * give 0 or an empty text. Work goes byte by byte with letters taken as Latin-1, so multi-byte
 * UTF-8 characters are not recognised.
 */
#include "utilities/textops.h"

#include <algorithm>

#include "utilities/log.h"

std::int64_t position(const Text& text, const Text& pattern, std::int64_t start) {
  const auto& t = text.Elements;
  const auto& p = pattern.Elements;
  if (start < 1) {
    logline("position", "Startposition must be >= 1 (" + texttostring(pattern) + ")");
    return 0;
  }
  // The sizes are compared before the subtraction, which is unsigned and would wrap. A pattern of
  // 2 bytes in a text of 6 can start at 5 at the latest.
  if (p.empty() || p.size() > t.size() || std::uint64_t(start) > t.size() - p.size() + 1) return 0;
  auto found = std::search(t.begin() + (start - 1), t.end(), p.begin(), p.end());
  // Positions count from 1: "an" in "banana" with start 3 is found at index 3 and reported as 4.
  return found == t.end() ? 0 : std::int64_t(found - t.begin()) + 1;
}

// A separator ends a piece, so one at the very end adds no empty piece: "a,,b," gives "a", "" and
// "b". textjoin therefore does not bring back a final separator.
std::vector<Text> textsplit(const Text& t, std::uint8_t separator) {
  std::vector<Text> pieces;
  const auto& e = t.Elements;
  auto begin = e.begin();
  while (begin != e.end()) {
    auto end = std::find(begin, e.end(), separator);
    pieces.push_back(Text{{begin, end}});
    if (end == e.end()) break;
    begin = end + 1;
  }
  return pieces;
}

Text textjoin(const std::vector<Text>& pieces, std::uint8_t separator) {
  Text out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out.Elements.push_back(separator);
    out.Elements.insert(out.Elements.end(), pieces[i].Elements.begin(), pieces[i].Elements.end());
  }
  return out;
}

Text textrepeat(const Text& t, std::int64_t n) {
  Text out;
  if (n < 1 || t.Elements.empty()) return out;
  // Dividing avoids a product that could overflow; the empty text was ruled out above, so the
  // divisor is not 0.
  if (std::uint64_t(n) > out.Elements.max_size() / t.Elements.size()) return out;  // cannot be held
  out.Elements.reserve(t.Elements.size() * std::size_t(n));
  for (std::int64_t i = 0; i < n; ++i) out.Elements.insert(out.Elements.end(), t.Elements.begin(), t.Elements.end());
  return out;
}

Text textfill(std::uint8_t byte, std::int64_t n) {
  if (n < 1 || std::uint64_t(n) > std::vector<std::uint8_t>().max_size()) return Text{};
  return Text{std::vector<std::uint8_t>(std::size_t(n), byte)};
}

Text texttrim(const Text& t) {
  const auto& e = t.Elements;
  auto begin = std::find_if(e.begin(), e.end(), [](std::uint8_t b) { return b != ' '; });
  // base() is one past the last non-blank. If all bytes are blanks, begin is at the end and end at
  // the start, so the test below gives an empty text.
  auto end = std::find_if(e.rbegin(), e.rend(), [](std::uint8_t b) { return b != ' '; }).base();
  return begin < end ? Text{{begin, end}} : Text{};
}

Text textcollapse(const Text& t) {
  Text out = texttrim(t);
  auto& e = out.Elements;
  e.erase(std::unique(e.begin(), e.end(), [](std::uint8_t a, std::uint8_t b) { return a == ' ' && b == ' '; }),
          e.end());
  return out;
}

Text textupper(const Text& t) {
  Text out;
  out.Elements.reserve(t.Elements.size());
  for (std::uint8_t b : t.Elements) {
    // 0xDF is the sharp s, whose capitals are two letters, so the result can be longer than the
    // input. textlower does not turn "SS" back.
    if (b == 0xDF) {
      out.Elements.push_back('S');
      out.Elements.push_back('S');
      continue;
    }
    bool lower = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xE4) || (b >= 0xE7 && b <= 0xF6) ||
                 (b >= 0xF9 && b <= 0xFC);
    out.Elements.push_back(lower ? std::uint8_t(b - 0x20) : b);
  }
  return out;
}

Text textlower(const Text& t) {
  Text out = t;
  for (std::uint8_t& b : out.Elements) {
    bool upper = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xC4) || (b >= 0xC7 && b <= 0xD6) ||
                 (b >= 0xD9 && b <= 0xDC);
    if (upper) b = std::uint8_t(b + 0x20);
  }
  return out;
}

std::int64_t textdecimal(const Text& t) {
  const auto& e = t.Elements;
  std::size_t i = 0;
  while (i < e.size() && e[i] == ' ') ++i;
  bool negative = i < e.size() && e[i] == '-';
  if (negative) {
    ++i;
    while (i < e.size() && e[i] == ' ') ++i;
  }
  // " - 42x" gives -42. Too many digits wrap around in the unsigned value.
  std::uint64_t value = 0;
  for (; i < e.size() && e[i] >= '0' && e[i] <= '9'; ++i) value = value * 10 + (e[i] - '0');
  return std::int64_t(negative ? 0 - value : value);
}

std::uint32_t textlong(const Text& t, std::int64_t offset) {
  const auto& e = t.Elements;
  // Outside the text the result is 0, the same as for four zero bytes. The first byte is the
  // highest: 0, 0, 1, 2 gives 258.
  if (offset < 0 || std::uint64_t(offset) + 4 > e.size()) return 0;
  std::size_t o = std::size_t(offset);
  return std::uint32_t(e[o]) << 24 | std::uint32_t(e[o + 1]) << 16 | std::uint32_t(e[o + 2]) << 8 | e[o + 3];
}
