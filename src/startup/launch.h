// The launch of the application, the same on the desktop and on the command
// line: the host utilities, the menu-action table and the menus, then the
// program thread.
#pragma once

#include <cstddef>

#include "host/inbound.h"

// Deep recursion in guest programs and services is the program's own.
inline constexpr std::size_t startup_ProgramStackSize = 0x40000000;

// startup_Launch is what hosts call: see host/inbound.h.
