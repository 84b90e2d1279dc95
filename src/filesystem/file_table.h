// The guest file system's process-wide state: the prefix, the last error and
// the 16 open files.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "filesystem/catalog.h"
#include "filesystem/file_text.h"
#include "utilities/text.h"

struct cpu_File {
  Text Buffer;
  int64_t Position = -1;
  bool FileIsOpen = false;
  bool BufferModified = false;
  f_CatItem Info;
  f_TextEncoding Encoding = f_TextEncoding::Utf8;  // how the file was read, and so how it is written back
};

// The file system's state (this table, the prefix, the library path, the
// error number) belongs to the thread that runs the file services: the
// program thread, or a core's thread while its guest code calls them. One
// caller at a time; only the error number is atomic, for readers elsewhere.
inline constexpr int cpu_FileCount = 16;
extern std::array<cpu_File, cpu_FileCount> cpu_FileTable;

// The folder guest file names are relative to, ending in "/".
extern std::string FSPrefix;
// The prefix chosen at start, kept for the dialogs' key that returns to it.
extern std::string cpu_LibraryPath;
// The error number of the last file service; 0 for success.
extern std::atomic<int64_t> FSErrorCode;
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
