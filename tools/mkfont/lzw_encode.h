// LZW compression of font glyph data, the inverse of the terminal's decoder:
// a dictionary of the 256 one-byte strings growing by one entry per code after
// the first, no clear or end codes, codes of one fixed width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint32_t> lzwencode(const std::vector<uint8_t>& bytes);
// Bits needed for the largest code (at least 8).
int lzwcodewidth(const std::vector<uint32_t>& codes);
// Codes of width bits each, most significant bit first; the last byte is
// padded with zero bits, fewer than one code, which the decoder drops.
std::vector<uint8_t> packbits(const std::vector<uint32_t>& codes, int width);
// The compressed form stored in a font file: the width byte, then the bits.
std::vector<uint8_t> lzwcompress(const std::vector<uint8_t>& bytes);
