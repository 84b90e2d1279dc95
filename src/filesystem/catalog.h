// The catalog: host files as records with a four-character type, and the
// one process-wide list that the file services and dialogs share.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct f_CatItem {
  std::string Name;  // last path component
  std::string Path;  // the folder that holds it, with a trailing "/"
  std::string Kind;  // "NSFileTypeRegular", "NSFileTypeDirectory", ...
  int64_t KindNum = 0;  // 1 file, 2 folder, 3 link, 4 socket, 5 character, 6 block device, 0 other
  int64_t Size = 0;
  std::string FileType;
  std::string FileCreator;
  bool ExtHidden = false;
  std::chrono::system_clock::time_point Created = std::chrono::system_clock::now();
  std::string CreatedStr;
  std::chrono::system_clock::time_point Modified = std::chrono::system_clock::now();
  std::string ModifiedStr;
  bool ReadOnly = false;
  bool Invisible = false;
  bool Alias = false;
};

// The loaded catalog, owned like the file table (file_table.h): written by
// the thread running the catalog services or a dialog, one at a time.
extern std::vector<f_CatItem> f_CatList;
extern int64_t f_CatStatus;  // 0 nothing loaded, 1 loaded, -1 not listable, -2 not a folder
extern int64_t f_CatCount;
extern std::string f_CatPath;
extern std::string f_CatFilter;
extern int64_t f_CatTop;
extern int64_t f_CatSelected;
extern int64_t f_CatWidth;
extern bool f_CatAscii;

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
