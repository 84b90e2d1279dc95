// The window table: eight guest windows whose pictures and text screens live in
// t_memory, the palette, and the allocator that hands out blocks of t_memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/inbound.h"
#include "terminal/terminal_state.h"
#include "terminal/window_types.h"

extern const t_RGBColor t_Palette[16];

// One-time set-up of t_memory and the window table (the menus are the shell's).
void t_InitMemory();
// Text form: columns x lines cells of the named font.
void t_InitWindow(uint8_t window, int64_t bitDepth, int64_t columns, int64_t lines, int64_t border,
                  std::string_view fontName);
// Full form, sizes in pixels; a font without data gives a graphics-only window.
void t_InitWindow(uint8_t window, int64_t bitDepth, bool autoUpdate, int64_t width, int64_t height,
                  int64_t borderWidth, int64_t borderHeight, const t_Font& font, bool titleVisible);
void t_ClearWindow(uint8_t window);

// Back to the state before the first t_InitMemory: for tests. Stops the update
// thread, refills t_memory with 0xFF and empties the event queues.
void t_ResetTerminal();

// Milliseconds of the host's absolute time (t_AbsoluteTime, host/inbound.h).
int64_t t_AbsoluteMilliseconds();

// The window checks every routine starts with; they log the routine's message
// and return false when the window may not be used.
bool t_CheckGraphicNumber(std::string_view routine, uint8_t window);
bool t_CheckText(std::string_view routine, uint8_t window);      // usable for text
bool t_CheckInitialized(std::string_view routine, uint8_t window);  // Initialized alone
// Usable for text, without a message.
bool t_TextUsable(uint8_t window);

// Offset in t_memory of the colour plane of a window's text block.
int64_t t_ColourPlane(const t_Window& w);
