// Pictures of guest windows: the graphic block turned into 32-bit pixels.
#pragma once

#include <cstdint>

#include "host/inbound.h"

// t_Image, t_WindowImage and t_PresentWindow are what hosts call: see host/inbound.h.

// Asks the window's view to redraw now, or marks it as needing display.
void t_WindowUpdate(uint8_t window, bool deferred);

// Whether window n's view presents its picture as layer contents: the
// window's QuickUpdate once initialised, false before.
bool t_WantsUpdateLayer(uint8_t window);
