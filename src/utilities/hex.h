// Hexadecimal formatting and parsing: upper-case digits, fixed widths, 64-bit wrap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "utilities/text.h"

// The digit character for 0..15 ('0'..'9', 'A'..'F').
std::uint8_t hexdigit(unsigned value);
// 0..15 for '0'..'9', 'A'..'F', 'a'..'f'; -1 for every other byte.
int hexdigitvalue(std::uint8_t c);

// Without leading zeros; 0 gives "0", a negative value 16 digits.
Text hexmin(std::int64_t value);
// Exactly 2..16 digits of the low bits, leading zeros kept.
Text hex2(std::int64_t value);
Text hex4(std::int64_t value);
Text hex6(std::int64_t value);
Text hex8(std::int64_t value);
Text hex10(std::int64_t value);
Text hex16(std::int64_t value);

std::string hexstringmin(std::int64_t value);
std::string hexstring2(std::int64_t value);
std::string hexstring4(std::int64_t value);
std::string hexstring8(std::int64_t value);
std::string hexstring16(std::int64_t value);
// Exactly `count` (1..16) upper-case digits of the low bits, as a host string.
std::string hexstring(std::uint64_t value, int count);

// Digits from the first character on up to the first non-digit; "" gives 0.
std::int64_t hexvalue(std::string_view s);
// Not empty and only hex digits.
bool ishex(std::string_view s);

// The same two on Text.
std::int64_t texthexvalue(const Text& t);
bool textishex(const Text& t);
