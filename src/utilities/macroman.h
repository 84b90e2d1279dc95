// The classic Macintosh character set, the second guess for text files that are not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Unicode scalar of one Mac OS Roman byte.
char32_t macromanchar(std::uint8_t b);
// The bytes as Mac OS Roman text, converted to UTF-8.
std::string macromantostring(const std::uint8_t* bytes, std::size_t count);

// The inverse of macromantostring: false when a character has no Mac OS Roman byte.
bool stringtomacroman(std::string_view text, std::vector<std::uint8_t>& bytes);
