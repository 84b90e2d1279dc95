// Operations on the host windows: guest windows 0..7 and the shell's 8..12.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/inbound.h"

int64_t t_WindowPos(uint8_t window, int64_t selector);
void t_WindowSize(uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height);
void t_WindowCenter(uint8_t window);
void t_WindowFront(uint8_t window);
void t_WindowTitle(uint8_t window, std::string_view title);
void t_WindowTitleVisible(uint8_t window, bool visible);
void t_ColorBorder(uint8_t window, int64_t paletteIndex);

// Ends the calling thread with "(Programm Ende)" in the window when it has
// one; the application and its windows stay open.
[[noreturn]] void t_QuitProgram(uint8_t window);
