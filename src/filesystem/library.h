// The library folder: where the guest file system starts. The program is
// installed read-only, so the shipped library is copied to the user's data
// folder and used from there.
#pragma once

#include <string>

inline constexpr const char* f_LibraryName = "ZolBasicLibrary/";

// A folder named by the user (--library) replaces the search below; "" undoes that.
void f_SetLibraryFolder(const std::string& folder);
const std::string& f_LibraryFolderOverride();

// $XDG_DATA_HOME/qv64/ZolBasicLibrary/, by default under ~/.local/share.
std::string f_UserLibraryFolder();

// Copies every file of from that to lacks into to (folders included); a file
// already there is never replaced. The number of files added, -1 on failure (logged).
int f_CopyMissingFiles(const std::string& from, const std::string& to);

// Chooses FSPrefix and cpu_LibraryPath at start: the folder named by the user;
// else the user's copy of the library shipped in the resource folder (new
// shipped files added); else the shipped library itself.
void f_SetupLibraryPath(const std::string& resourceFolder);
