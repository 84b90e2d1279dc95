// Bit unpacking and LZW decoding of packed resources (fonts).
#pragma once

#include <cstdint>
#include <vector>

// The bits of the bytes, most significant first, cut into codes of width bits;
// leftover bits are dropped. A width below 1 or above 32 gives no codes.
std::vector<std::uint32_t> unpackbits(const std::vector<std::uint8_t>& bytes, int width);

// Dictionary of the 256 one-byte strings, one new entry per code after the
// first, no clear or end code. Bad input (a code neither known nor the next free
// one) gives an empty result.
std::vector<std::uint8_t> lzwdecode(const std::vector<std::uint32_t>& codes);
