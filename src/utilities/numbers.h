// Decimal texts shown to the user: "." groups thousands, "," is the decimal sign.
#pragma once

#include <cstdint>
#include <string>

// The value in decimal, optionally grouped, filled in front to width with the
// character whose code is fill (a negative code fills nothing).
std::string decimaltext(std::int64_t value, std::int64_t fill, std::int64_t width, bool grouping);

// The value with |decimals| fraction digits (cut, not rounded); negative
// decimals drop trailing zeros. Fill goes in front of the sign.
std::string numbertext(std::int64_t fill, std::int64_t width, std::int64_t decimals, bool grouping, double value);

// Shortest round-trip text with "," for ".", a final ",0" removed. Plain
// notation for 1e-4 <= |value| < 1e16, otherwise exponent notation with a sign
// and at least two exponent digits: "1e+16", "1,5e-05". Also "inf", "-inf", "nan".
std::string doubletext(double value);

// "n B ", then KB, MB, GB and TB with truncating shifts.
std::string sizetext(std::int64_t bytes);
