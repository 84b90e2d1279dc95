// Text: the byte string that carries every guest-visible text, and its
// conversions to and from host strings (std::string holding UTF-8).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Text {
  std::vector<std::uint8_t> Elements;

  // Byte-wise unsigned order, a prefix before the longer text: the order of textcompare.
  friend bool operator==(const Text&, const Text&) = default;
  friend auto operator<=>(const Text&, const Text&) = default;
};

// -1, 0 or 1: unsigned bytes from the first on, a prefix sorts first.
int textcompare(const Text& a, const Text& b);

// Combines the byte count first, then every byte in order.
std::size_t texthash(const Text& t);

template <>
struct std::hash<Text> {
  std::size_t operator()(const Text& t) const noexcept { return texthash(t); }
};

// Escape framing of characters that one byte cannot hold: ESC, four hex digits, GS.
inline constexpr std::uint8_t textescape_begin = 0x1B;
inline constexpr std::uint8_t textescape_end = 0x1D;

// The UTF-8 bytes of a host string, no terminator.
Text stringtotext(std::string_view s);
// UTF-8 when the bytes are valid UTF-8, otherwise latin1tostring.
std::string texttostring(const Text& t);
// One character per byte; ESC hhhh GS becomes the character hhhh. A high and a
// low surrogate escape in a row form one character above U+FFFF; a lone
// surrogate gives U+0000; an ESC not followed by four hex digits and GS stays U+001B.
std::string latin1tostring(const Text& t);
// Scalars below 256 become their byte. Others become ESC hhhh GS when escapes
// is set (above U+FFFF: a surrogate pair of two escapes, so nothing is cut off),
// or the single byte 0x7F when it is not.
Text stringtolatin1(std::string_view s, bool escapes);
