// The text-mode file dialogs: an open dialog (a framed catalog list of one
// folder), a save dialog (that list with a name field) and a name dialog (the
// field alone), drawn into a text window and driven by the key, mouse and
// file-event queues. One dialog runs at a time; its state is the catalog's and
// f_Dialog (filesystem_state.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "filesystem/filesystem_state.h"

// Open dialog flags.
inline constexpr int64_t f_DialogChooseFolders = 1;  // Return on a folder chooses it
inline constexpr int64_t f_DialogDrawOnly = 256;     // draw, return "" at once
// Save and name dialog flag.
inline constexpr int64_t f_FieldDrawOnly = 1;

// The chosen path (a folder's ends in "/"), or "" when cancelled. An empty
// folder or one that is not a folder means the user's Desktop.
std::string f_OpenDialog(uint8_t window, const std::string& folder, const std::string& title,
                         const std::string& kinds, int64_t top, int64_t rows, int64_t width, int64_t flags);
// The name a typed name will be saved under (a writer may add an extension).
using f_SaveName = std::function<std::string(const std::string& typed)>;
// The current folder followed by the typed name, or "" when cancelled. When a
// file of that name (as fileName makes it, the typed name without one) is
// there, Return asks on the field line whether to replace it; no goes back to
// the field.
std::string f_SaveDialog(uint8_t window, const std::string& folder, const std::string& title,
                         const std::string& prompt, const std::string& name, int64_t top, int64_t rows,
                         int64_t width, int64_t flags, const f_SaveName& fileName = nullptr);
// The field's text, or "" when cancelled.
std::string f_NameDialog(uint8_t window, const std::string& prompt, const std::string& text, int64_t top,
                         int64_t width, int64_t flags);

// The open dialog's key handler: 13 (chosen), 27 (cancelled), 0 or the
// unused key. Exposed for the save dialog's Option keys and for tests.
int64_t f_DialogKey(int64_t key);

// Milliseconds for the double click; the host clock unless a test sets one.
void f_SetDialogClock(std::function<int64_t()> clock);
// Asked while a dialog waits for a key: true when no key can come any more
// (the end of a script's input), which cancels the dialog.
void f_SetDialogInputEnded(std::function<bool()> ended);

// The compatibility-composed form (NFKC) of a UTF-8 text; the text itself when it is not valid.
std::string f_Nfkc(const std::string& text);

// The dialog state, the clock and the end-of-input test back to the start.
void f_ResetDialogs();
