// The file system's mutable process-wide state, all of it owned by the thread
// that runs the file services and dialogs: the program thread, or a core's
// thread while its guest code calls them. One caller at a time, so the values
// are plain; only the error number is atomic, for readers on other threads.
// The installed dialog clock and end-of-input test (dialog_wait.cpp) and the
// library folder override (library.cpp) stay file-local next to their setters.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "filesystem/file_types.h"

// The 16 open files.
inline constexpr int cpu_FileCount = 16;
extern std::array<cpu_File, cpu_FileCount> cpu_FileTable;

// The folder guest file names are relative to, ending in "/".
extern std::string FSPrefix;
// The prefix chosen at start, kept for the dialogs' key that returns to it.
extern std::string cpu_LibraryPath;
// The error number of the last file service; 0 for success.
extern std::atomic<int64_t> FSErrorCode;

// The loaded catalog, shared by the catalog services and the dialogs.
extern std::vector<f_CatItem> f_CatList;
extern int64_t f_CatStatus;  // 0 nothing loaded, 1 loaded, -1 not listable, -2 not a folder
extern int64_t f_CatCount;
extern std::string f_CatPath;
extern std::string f_CatFilter;
extern int64_t f_CatTop;
extern int64_t f_CatSelected;
extern int64_t f_CatWidth;
extern bool f_CatAscii;
// Return on a folder or link of the open dialog chooses it instead of entering it.
extern bool f_CatChooseFolders;

// The entry of the open dialog last clicked and when (ms), for telling a
// double click; -1 for none.
struct f_DialogClick {
  int64_t Index = -1;
  int64_t Time = -1;
};

// The running dialog (one at a time); f_ResetDialogList sets it back to = {}.
struct f_DialogState {
  f_DialogShape Shape;
  // Set when a double click chose an entry while the dialog waited.
  bool Chosen = false;
  f_DialogClick LastClick;
};
extern f_DialogState f_Dialog;
