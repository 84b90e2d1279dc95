// The menu bar as data: our own interface description, which the desktop turns
// into its menus. Menus and items are found by title, as the program asks for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/inbound.h"

// Modifier masks of key equivalents, in the host's modifier-flag bits.
inline constexpr uint64_t shell_KeyShift = uint64_t{1} << 17;
inline constexpr uint64_t shell_KeyCommand = uint64_t{1} << 20;

// shell_Menus(), the menu bar (host/inbound.h), starts as these; the routines
// below hand their work to the main thread.
std::vector<shell_Menu> shell_DefaultMenus();

// Index of the first item titled item in the menu titled menu; -1 when there is
// none, -2 (and a log line) when the menu does not exist.
int64_t t_MenuItemIndex(std::string_view menu, std::string_view item);
// Removes the item at a 0-based position, 65535 the last one.
void t_MenuItemDelete(std::string_view menu, int64_t position);
// The item's title at a position (65535: the last), "" on failure.
std::string t_MenuItemTitle(std::string_view menu, int64_t position);

// Removes the system-supplied items the emulator does not want.
void shell_SetupMenus();

// Back to the default menus (tests).
void shell_ResetMenus();
