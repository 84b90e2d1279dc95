// Hexadecimal digits in the widths the instruction texts use.
#pragma once

#include <cstdint>
#include <string>

#include "utilities/hex.h"

namespace qv64_asm {

// Exactly `digits` upper-case digits of the low bits of value.
inline std::string hexfield(uint64_t value, int digits) { return hexstring(value, digits); }

// Without leading zeros ("0" for zero); the value is taken unsigned.
inline std::string hexbare(uint64_t value) { return hexstringmin(static_cast<int64_t>(value)); }

// An address: eight digits, or sixteen when it does not fit 32 bits, so that
// a target below zero or above 4 GB is printed as it is and reads back unchanged.
inline std::string hexaddress(uint64_t value) { return hexfield(value, value >> 32 ? 16 : 8); }

}  // namespace qv64_asm
