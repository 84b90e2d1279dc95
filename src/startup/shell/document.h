// Documents opened with the application: the host hands a file over, the shell
// turns its path into a file event for the guest's file dialogs. Documents are
// never kept open and never saved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/inbound.h"

// The error code of every refused document operation (the host's OS-status domain).
inline constexpr int64_t shell_DocumentError = -4;

// Reading by path is what hosts call: shell_DocumentReadFromPath, host/inbound.h.
// Saving and reading from data are refused (logged, shell_DocumentError).
int64_t shell_DocumentData(std::string_view type);
int64_t shell_DocumentReadFromData(std::string_view type, int64_t length);

// The file event the host makes of a path (Value from filekind).
void shell_PostFileEvent(std::string_view path);

// Called once, on a thread of its own, after each file event; nothing until set.
void shell_SetFileHook(std::function<void()> hook);
void shell_ResetFileHook();
