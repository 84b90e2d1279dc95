// Keyboard, mouse and menu events from the host: translation into queued
// records, the takes of the program side, and the program's hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "host/host.h"
#include "host/inbound.h"
#include "events/events.h"

// Translate and queue one key or one click.
void t_KeyEventHandler(uint8_t window, const host_KeyEvent& event);
void t_MouseEventHandler(uint8_t window, const host_MouseEvent& event, double x, double y);

// A character typed that has no one-byte code: queued in its place as a key
// of value t_RefusedKey, which every reader of keys skips as no key, so that a
// dialog's name field can refuse it with a beep when it comes to it.
inline constexpr int64_t t_RefusedKey = -1;
void t_QueueRefusedKey(uint8_t window, std::string_view characters = {});

// The oldest key's value, or -1 when none is queued (or the oldest was refused).
int64_t t_GetKey();
// Column and line of window w's oldest click; (-1, -1) when there is none.
std::pair<int64_t, int64_t> t_GetMouseText(uint8_t window);
// Menu and item title of the oldest menu event; two empty strings when none.
std::pair<std::string, std::string> t_GetMenuEvent();

// Program hooks, called once a click or an unhandled menu item on a thread of
// their own; they do nothing until a program installs them.
void t_SetMouseHook(std::function<void()> hook);
void t_SetMenuHook(std::function<void()> hook);
void t_CallMenuHookAsync();  // for the menu handler of the shell
void t_ResetKeyHooks();
