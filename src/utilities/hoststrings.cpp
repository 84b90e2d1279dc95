/*
 * Cuts, searches, pads and matches UTF-8 host strings by character position. Positions and lengths
 * are turned into byte offsets with the utf8 helpers before the string is cut, and strfind turns
 * its byte result back into a character position. Case-insensitive work goes through strlowercase,
 * which maps one code at a time. The routines share no changing state and return new strings or
 * numbers.
 */
#include "utilities/hoststrings.h"

#include <utf8proc.h>

#include "utilities/utf8.h"

namespace {

// A larger count gives an empty string, not one cut to this length; strcenter therefore adds no
// padding at all when it would need more blanks than this.
constexpr std::int64_t most_repeat = 32767;

bool space_or_tab(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && space_or_tab(s.front())) s.remove_prefix(1);
  while (!s.empty() && space_or_tab(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string strleft(std::string_view s, std::int64_t n) {
  if (n < 1) return "";
  return std::string(s.substr(0, utf8_offset(s, std::size_t(n))));
}

std::string strfrom(std::string_view s, std::int64_t p) {
  if (p < 2) return std::string(s);
  // substr throws when its start lies past the end, so this relies on utf8_offset never returning
  // more than s.size().
  return std::string(s.substr(utf8_offset(s, std::size_t(p - 1))));
}

std::string strmid(std::string_view s, std::int64_t p, std::int64_t n) {
  // Positions below 1 count as 1 and do not shorten n.
  if (p < 2) return strleft(s, n);
  if (n < 1) return "";
  std::string_view rest = s.substr(utf8_offset(s, std::size_t(p - 1)));
  return std::string(rest.substr(0, utf8_offset(rest, std::size_t(n))));
}

std::string strchar(std::string_view s, std::int64_t p) {
  // Needed because strmid would treat position 0 as 1 and return the first character.
  if (p < 1) return "";
  return strmid(s, p, 1);
}

std::int64_t strcode(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t i = 0;
  return utf8_next(s, i);
}

std::int64_t strcodeat(std::string_view s, std::int64_t p) { return strcode(strchar(s, p)); }

std::int64_t strlowercode(std::int64_t code) {
  if (code < 0) return 0;
  // Returned before the cast, so a value too big for utf8proc_int32_t is never narrowed.
  if (code > 0x10FFFF) return code;
  return utf8proc_tolower(utf8proc_int32_t(code));
}

// The byte length can change, as when the three-byte Kelvin sign becomes "k", so byte offsets in
// the result do not fit s.
std::string strlowercase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) utf8_append(out, char32_t(strlowercode(utf8_next(s, i))));
  return out;
}

std::int64_t strfind(std::string_view s, std::string_view pattern, std::int64_t start) {
  if (start < 1) start = 1;
  // An empty pattern would otherwise be found at once at the start offset.
  if (pattern.empty()) return 0;
  std::size_t from = utf8_offset(s, std::size_t(start - 1));
  std::size_t found = s.find(pattern, from);
  if (found == std::string_view::npos) return 0;
  // In "äbcb", searching "b" from 3 starts at byte 3 and finds byte 4; three characters precede
  // it, so the result is 4.
  return std::int64_t(utf8_count(s.substr(0, found))) + 1;
}

std::string strblanks(std::int64_t n) {
  if (n < 1 || n > most_repeat) return "";
  return std::string(std::size_t(n), ' ');
}

std::string strrepeat(std::string_view s, std::int64_t n) {
  if (n < 1 || n > most_repeat || s.empty()) return "";
  std::string out;
  out.reserve(s.size() * std::size_t(n));
  for (std::int64_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string strcenter(std::string_view s, std::int64_t width) {
  std::string_view core = trim(s);
  std::int64_t count = std::int64_t(utf8_count(core));
  if (count >= width) return std::string(core);
  // Only the left side is padded, and an odd blank is dropped: "abc" in width 10 gets 7 / 2 = 3
  // blanks.
  return strblanks((width - count) / 2) + std::string(core);
}

std::string strcollapse(std::string_view s) {
  std::string out;
  for (char c : trim(s)) {
    // Only spaces are merged; tabs inside the text stay and separate the spaces around them.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

std::string strfirstline(std::string_view s) {
  std::size_t end = s.find('\r');
  // A carriage return wins even after an earlier line feed: "a\nb\rc" gives "a\nb". With neither,
  // end stays npos and the whole string is returned.
  if (end == std::string_view::npos) end = s.find('\n');
  return std::string(s.substr(0, end));
}

bool strmatch(std::string_view name, std::string_view filter) {
  if (filter.empty()) return true;
  std::string lower_name = strlowercase(name);
  std::string lower_filter = strlowercase(filter);
  std::string_view rest = lower_filter;
  for (;;) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    // Empty items are skipped because an empty string is found in every name; a filter of "," thus
    // matches nothing. Blanks around items are kept and must match too.
    if (!item.empty() && lower_name.find(item) != std::string::npos) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

std::string fourcharcode(std::uint32_t code) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    std::uint8_t b = std::uint8_t(code >> shift);
    // Bytes from 0x80 up are taken as code points U+0080 to U+00FF, which need two bytes each in
    // UTF-8, so the result can exceed four bytes.
    utf8_append(out, b < 0x20 ? U'?' : char32_t(b));
  }
  return out;
}

std::string ruler(std::int64_t width, bool long_numbers, bool margins) {
  if (width < 1) return "";
  static constexpr std::string_view marks = "....!....";
  std::string blocks;
  // Each block covers ten columns and ends in its number; the extra block ensures enough columns
  // for the cut below, so width 25 builds 30.
  for (std::int64_t i = 1; i <= width / 10 + 1; ++i) {
    std::string number = std::to_string(i);
    // The number grows leftwards over the marks to end on its own column: block 12 is
    // "....!...12".
    if (long_numbers && i > 9)
      blocks += std::string(marks.substr(0, number.size() < 10 ? 10 - number.size() : 0)) + number;
    else
      blocks += std::string(marks) + number.back();
  }
  if (!margins) return blocks.substr(0, std::size_t(width));
  // Handled apart because width - 2 would be negative and become a huge length.
  if (width == 1) return "L";
  std::string out = "L" + blocks.substr(1, std::size_t(width - 2)) + "R";
  char& before = out[out.size() - 2];
  // At width 100 with long numbers, "R" replaces the 0 of "10" and would leave a stray 1 beside
  // it.
  if (width % 10 == 0 && before >= '0' && before <= '9') before = '.';
  return out;
}
