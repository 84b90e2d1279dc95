// Hexadecimal digits in the widths the instruction texts use.
#pragma once

#include <cstdint>
#include <string>

namespace qv64_asm {

// Exactly `digits` upper-case digits of the low bits of value.
inline std::string hexfield(uint64_t value, int digits) {
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<size_t>(i)] = "0123456789ABCDEF"[value & 15];
  return s;
}

// Without leading zeros ("0" for zero); the value is taken unsigned.
inline std::string hexbare(uint64_t value) {
  std::string s;
  do {
    s.insert(s.begin(), "0123456789ABCDEF"[value & 15]);
    value >>= 4;
  } while (value != 0);
  return s;
}

// An address: eight digits, or sixteen when it does not fit 32 bits, so that
// a target below zero or above 4 GB is printed as it is and reads back unchanged.
inline std::string hexaddress(uint64_t value) { return hexfield(value, value >> 32 ? 16 : 8); }

}  // namespace qv64_asm
