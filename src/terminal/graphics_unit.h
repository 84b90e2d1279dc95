// The processor's graphics unit on window 0 of the terminal.
#pragma once

#include "cpu/graphics_unit.h"

// The routines that start-up installs with cpu68_InstallGraphicsUnit.
const cpu68_GraphicsUnit& t_GraphicsUnit();
