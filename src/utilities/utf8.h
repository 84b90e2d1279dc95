// UTF-8 walking shared by the conversions and the host-string routines. Host
// strings are std::string holding UTF-8; a character is one Unicode scalar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The scalar starting at s[i]; i moves past it. A malformed sequence yields
// U+FFFD and consumes one byte, so walking always makes progress.
char32_t utf8_next(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of a scalar (surrogates and values past U+10FFFF become U+FFFD).
void utf8_append(std::string& out, char32_t c);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool utf8_valid(const std::uint8_t* bytes, std::size_t count);

// Number of characters (scalars) in a host string.
std::size_t utf8_count(std::string_view s);

// Byte offset of the character with 0-based index n; s.size() when n is past the end.
std::size_t utf8_offset(std::string_view s, std::size_t n);
