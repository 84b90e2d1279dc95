// The catalog: host files as records with a four-character type, and the
// one process-wide list (filesystem_state.h) that the file services and
// dialogs share.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "filesystem/filesystem_state.h"

// The record of the item at a path; a final link is not followed.
f_CatItem f_FileAttributes(const std::string& path);
// Four-character type of a file-name extension (any case); "????" when unknown.
std::string f_FileTypeByExtension(const std::string& extension);
bool f_IsInvisible(const std::string& name);

// Appends the entries of folder (ending in "/") to f_CatList; never empties it.
// A recursive load enters every folder once, so links that lead back end there.
void f_CatLoad(const std::string& folder, bool recursive, bool showInvisible, bool showAliases,
               const std::string& filter);

// One catalog line and the header above such lines, for widths 80, 40 and any other (60).
std::string f_CatStr(const f_CatItem& item, int64_t width, bool plain);
std::string f_CatHeader(bool withRule, int64_t width, bool plain);

// "dd.MM.yyyy HH:mm:ss" in local time.
std::string f_DateText(std::chrono::system_clock::time_point when);

// The catalog back to nothing loaded.
void f_ResetCatalog();
