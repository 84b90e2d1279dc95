// Bitmap fonts ("qvfn" files) and the terminal's one-byte character set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/window.h"

// Loads the named font from the resource folder; empty Data when it cannot be used.
t_Font t_LoadFontResource(std::string_view name);
// The same from the bytes of a font file (what t_LoadFontResource reads).
t_Font t_FontFromBytes(const std::vector<uint8_t>& bytes, std::string_view name);

// Host text (UTF-8) into the character set: every character one of 0..255.
std::string t_ConvertUniCode(std::string_view text);
// Window text back to plain host characters for the pasteboard.
std::string t_ConvertToHost(std::string_view text);
