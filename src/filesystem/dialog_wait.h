// What the three dialogs share: the frame of the list, the wait for a key
// that serves clicks and file events meanwhile, and the clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filesystem/filesystem_state.h"

struct f_DialogKeyPress {
  int64_t Key = 0;
  bool Option = false;
};

// Serves the dialog's clicks and file events (with serveEvents), then waits for a key (10 ms
// steps); Escape when no key can come any more. With showCursor (a name field
// waits) the text cursor blinks meanwhile and a refused character beeps. Returns at once, key 0, when a click chose an entry.
f_DialogKeyPress f_DialogWaitKey(bool showCursor, bool serveEvents);
// Clicks and file events queued for the open or save dialog.
void f_DialogServeEvents();
int64_t f_DialogNow();

// 40, 60 or 80; any other width is 60.
int64_t f_DialogWidth(int64_t requested);
// False (logged) when the window cannot hold a dialog: not a text window or
// fewer than 5 lines or 10 columns.
bool f_DialogFits(std::string_view routine, uint8_t window);
// Clears the dialog's rectangle and gives the window its whole text area back.
void f_DialogClear();

void f_ResetDialogList();
