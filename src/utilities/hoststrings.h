// Routines on host strings in the manner of BASIC: positions count characters
// and are 1-based; out-of-range positions give empty results, never errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string strleft(std::string_view s, std::int64_t n);
std::string strfrom(std::string_view s, std::int64_t p);
std::string strmid(std::string_view s, std::int64_t p, std::int64_t n);
std::string strchar(std::string_view s, std::int64_t p);
// Unicode scalar of the first character; "" gives 0.
std::int64_t strcode(std::string_view s);
std::int64_t strcodeat(std::string_view s, std::int64_t p);
// Code of the lower-case form of a character; a negative code gives 0.
std::int64_t strlowercode(std::int64_t code);
// Lower-case form of a whole string, character by character.
std::string strlowercase(std::string_view s);
// Position of the first pattern at or after start, counted from the start of s; 0 if none.
std::int64_t strfind(std::string_view s, std::string_view pattern, std::int64_t start);
std::string strblanks(std::int64_t n);
std::string strrepeat(std::string_view s, std::int64_t n);
// Trimmed of spaces and tabs and preceded by half the missing width in blanks.
std::string strcenter(std::string_view s, std::int64_t width);
// Trimmed of spaces and tabs, every run of blanks reduced to one.
std::string strcollapse(std::string_view s);
// The text before the first carriage return, else before the first line feed.
std::string strfirstline(std::string_view s);
// Whether any item of a comma list occurs in the name, ignoring case; "" matches all.
bool strmatch(std::string_view name, std::string_view filter);
// Four characters, most significant byte first; bytes below 0x20 become "?".
std::string fourcharcode(std::uint32_t code);
// A column ruler "....!....1....!....2" of width characters, optionally with
// full column numbers and with the margins "L" and "R".
std::string ruler(std::int64_t width, bool long_numbers, bool margins);
