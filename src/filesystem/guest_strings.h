// Length-prefixed strings and small values in guest memory, always with
// supervisor rights: what the file services read their names from and write
// their answers into.
#pragma once

#include <cstdint>
#include <string>

#include "utilities/text.h"

// The bytes of the string at address: a length byte, then that many bytes. An
// address of 0 is the empty string; a byte that cannot be read adds nothing.
Text f_GetGuestBytes(int64_t address);
// The same as a host string, one character per byte (ESC hhhh GS for others).
std::string f_GetGuestString(int64_t address);

// Writes text as a string: the character count, then the low 8 bits of each
// character. More than 255 characters are cut, FSErrorCode becomes 176 and the
// result is false.
bool f_PutGuestString(int64_t address, const std::string& text);
// Writes bytes as a string; more than 255 are cut the same way.
bool f_PutGuestBytes(int64_t address, const Text& bytes);

void f_PutByte(int64_t address, uint8_t value);
// Big-endian, four bytes.
void f_PutLong(int64_t address, uint32_t value);
// A flag as the guest reads it: the byte 1 or 0, then $FF, $FF, $FF.
void f_PutFlag(int64_t address, uint8_t value);
// The 64-bit big-endian value at address (0 when it cannot be read).
int64_t f_GetPointer(int64_t address);
