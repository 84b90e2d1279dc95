// The guest file system's open files, its prefix and its last error; the
// values themselves are in filesystem_state.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "filesystem/catalog.h"
#include "filesystem/file_text.h"
#include "filesystem/filesystem_state.h"
#include "utilities/text.h"

inline void f_SetError(int64_t code) { FSErrorCode.store(code, std::memory_order_relaxed); }

// What the byte and string services report: done, and the end of the file reached.
struct FSResult {
  bool Ok = false;
  bool Eof = false;
};

// The most a file buffer may hold: the guest chooses sizes, the host pays for them.
inline constexpr int64_t f_FileSizeLimit = int64_t{256} << 20;

// 16 closed, empty records (what start-up does on every reset).
void f_ResetFileTable();
// All of the file system's state back to the start: the table, the catalog,
// the prefix, the library path and the error number (tests).
void f_Reset();
