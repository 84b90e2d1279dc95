// Operations on Text: search, split and join, padding, case, numbers in text.
#pragma once

#include <cstdint>
#include <vector>

#include "utilities/text.h"

// 1-based position of the first match at or after start, 0 if none; an empty
// pattern never matches; start < 1 logs and gives 0.
std::int64_t position(const Text& text, const Text& pattern, std::int64_t start);

// Pieces between separators; no empty piece after a final separator.
std::vector<Text> textsplit(const Text& t, std::uint8_t separator);
Text textjoin(const std::vector<Text>& pieces, std::uint8_t separator);

Text textrepeat(const Text& t, std::int64_t n);
Text textfill(std::uint8_t byte, std::int64_t n);
// Without leading and trailing blanks (0x20).
Text texttrim(const Text& t);
// Trimmed, every run of blanks reduced to one.
Text textcollapse(const Text& t);

// Latin-1 case mapping; textupper turns 0xDF into "SS".
Text textupper(const Text& t);
Text textlower(const Text& t);

// Blanks, an optional "-" and blanks, then decimal digits; wraps at 64 bits.
std::int64_t textdecimal(const Text& t);
// The four bytes at a 0-based offset, big-endian; 0 when they are not all there.
std::uint32_t textlong(const Text& t, std::int64_t offset);
