// Line input from the key queue: the monitor's screen editor and the field editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The monitor's line: echoed into the monitor window; returns early (with the
// text typed so far) when a menu or mouse event arrives and the caller asked so.
// entered tells the two apart: true when the line was ended with Return, since
// an event may arrive just after Return and must not make the line look unfinished.
std::string t_InputLine(uint8_t window, std::string_view prompt, bool printPrompt, std::string_view typed,
                        bool stopOnMenu, bool stopOnMouse, bool showControls, bool* entered = nullptr);

// The next key as a one-character string, showing the cursor while waiting;
// "" once the keys have ended (t_KeysEnded).
std::string t_WaitKey(uint8_t window);

// The first line of the pasteboard, queued as key events.
void t_PasteAsKeys();

void t_InputEdit(uint8_t window, int64_t key);
std::string t_InputForm(uint8_t window, std::string_view label, std::string_view initial, bool noWait, int64_t mode,
                        int64_t maxCharacters);
void t_InputInsert(uint8_t window, int64_t code);
void t_InputSetString(uint8_t window, std::string_view text);
std::string t_InputGetString(uint8_t window);
int64_t t_InputGetMaxCharacters(uint8_t window);
