// The guest side of a service call: the text buffer at $200 and the
// registers of the calling core.
#pragma once

#include <cstdint>

#include "utilities/text.h"

// Guest address of the text buffer the line services read.
inline constexpr int64_t cop_LineBuffer = 0x200;
// The longest line taken from it.
inline constexpr int cop_LineLimit = 256;

// The line at $200 as bytes: empty when it starts with a carriage return,
// otherwise the bytes before the first carriage return, at most 256; a byte
// that cannot be read adds nothing.
Text cop_ReadLine();

