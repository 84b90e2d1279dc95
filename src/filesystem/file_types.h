// The records the file system keeps in its process-wide state: a catalog
// item, an open file and the place of a dialog on the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "filesystem/file_text.h"
#include "utilities/text.h"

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

struct cpu_File {
  Text Buffer;
  int64_t Position = -1;
  bool FileIsOpen = false;
  bool BufferModified = false;
  f_CatItem Info;
  f_TextEncoding Encoding = f_TextEncoding::Utf8;  // how the file was read, and so how it is written back
};

// Where and how big the running dialog is drawn, in window cells.
struct f_DialogShape {
  uint8_t Window = 0;
  int64_t Width = 0, Left = 0, Top = 0, Bottom = 0, Rows = 0;
};
