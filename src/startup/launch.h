// The launch of the application, the same on the desktop and on the command
// line: the host utilities, the menu-action table and the menus, then the
// program thread.
#pragma once

#include <cstddef>
#include <functional>

// Deep recursion in guest programs and services is the program's own.
inline constexpr std::size_t startup_ProgramStackSize = 0x40000000;

// Runs on the main thread once the host is installed. False, with nothing
// started, when there is no program.
bool startup_Launch(std::function<void()> program);
