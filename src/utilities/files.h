// Host file helpers: one host path each, failures as result values with one
// log line "routine: Error #description" when the platform refuses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/text.h"

// -1 no path given, 0 nothing there, 1 a file, 2 a folder (links followed).
int filekind(std::string_view path);

// A locked file has no write permission bits at all. Every writer here refuses
// it itself, because root and unlink ignore permission bits.
bool filelocked(std::string_view path);

// 1 done; 0 refused (logged); -1 not an existing file (folders are never deleted).
int deletefile(std::string_view path);
// Renames within the path's folder; never replaces anything. 1 done; 0 refused
// (logged); -1 not an existing file; -2 something else exists under the new name.
int renamefile(std::string_view path, std::string_view newname);
// Locks (clears the write bits) or unlocks (gives write back to whoever may
// read, as far as the umask allows). 1 done; 0 refused (logged); -1 not an existing file.
int lockfile(std::string_view path, bool lock);

// Size in bytes (folders have one too); -1 when it cannot be read (logged).
std::int64_t filesize(std::string_view path);

// The whole file; empty on error (logged).
std::vector<std::uint8_t> getbinaryfromfile(std::string_view path);
Text gettextfromfile(std::string_view path);
// The file from its start in pieces of pieceSize bytes (the last one shorter,
// none for an empty file), each handed to take, which returns false to stop.
// False when the file cannot be read (logged); pieces handed over before a
// failure stay handed over. For files too big to hold in memory at once.
bool getpiecesfromfile(std::string_view path, std::size_t pieceSize,
                       const std::function<bool(const std::uint8_t*, std::size_t)>& take);
// The file's text as UTF-8, else as Mac OS Roman (after logging why UTF-8
// failed); "" when it cannot be read at all (two log lines).
std::string getstringfromfile(std::string_view path);

// Write in place, creating the file if needed. 0 written, else the platform's
// error number (logged); a locked file gives EPERM.
int setstringtofile(std::string_view path, std::string_view text);
int setbinarytofile(std::string_view path, const std::vector<std::uint8_t>& bytes);
