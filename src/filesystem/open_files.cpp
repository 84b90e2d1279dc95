// Opening, flushing and closing the 16 files: opening reads the whole file
// into a byte buffer, flushing and closing write it back; the information
// services read and set its size and position.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "filesystem/guest_paths.h"
#include "filesystem/guest_strings.h"
#include "filesystem/handle_checks.h"
#include "filesystem/services.h"
#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/textops.h"

namespace {

// The first value that needs more than 32 bits; a position at or above it makes the information
// services answer not Ok.
constexpr int64_t kFourGiB = int64_t{1} << 32;

// Writes the buffer back; false (with the error set and the data kept) when the host refuses.
bool write_back(const char* service, int64_t h, cpu_File& f) {
  std::string path = f.Info.Path + f.Info.Name;
  int status = f_WriteFileText(path, f.Buffer, f.Encoding);
  if (status != 0) {
    // The cause is looked up only after the write has failed: 10 for a locked file, 6 for anything
    // else.
    f_SetError(filelocked(path) ? 10 : 6);
    logline(service, "File #" + std::to_string(h) + " could not be written; its changes are kept.");
    return false;
  }
  // Cleared only after a successful write, so a failed flush or close can be tried again with the
  // same data.
  f.BufferModified = false;
  return true;
}

bool is_regular(const std::string& path) {
  // stat follows symbolic links, so the target decides; a path that cannot be examined counts as
  // not regular.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// Every check comes before the first change to the record, so a refused open leaves the slot
// closed and as it was.
bool FSOpen(int64_t handle, int64_t writeFlag, int64_t nameAddress) {
  int64_t h = handle & 15;
  cpu_File& f = cpu_FileTable[std::size_t(h)];
  if (f.FileIsOpen) {
    f_SetError(19);
    logline("FSOpen", "File #" + std::to_string(h) + " is already open.");
    return false;
  }
  std::string name = f_GetGuestString(nameAddress);
  std::string path;
  if (!f_ResolveName("FSOpen", name, path)) return false;
  // Devices and fifos are no files to read whole.
  if (filekind(path) != 1 || !is_regular(path)) {
    f_SetError(6);
    logline("FSOpen", f_Quoted(name) + " does not exist.");
    return false;
  }
  // Tested before the read, so an oversized file is never loaded into memory.
  if (filesize(path) > f_FileSizeLimit) {
    f_SetError(6);
    logline("FSOpen", f_Quoted(name) + " is larger than " + std::to_string(f_FileSizeLimit) + " bytes.");
    return false;
  }
  f_FileText text = f_ReadFileText(path);
  if (!text.Ok) {
    // Opened empty, a flush would wipe the file.
    f_SetError(6);
    logline("FSOpen", f_Quoted(name) + " could not be read.");
    return false;
  }
  // The buffer's length can differ from the size on disk: an é takes two bytes in UTF-8 but one
  // here.
  f.Buffer = std::move(text.Bytes);
  f.Encoding = text.Encoding;
  f.Position = 0;
  f.Info = f_FileAttributes(path);
  // A locked file stays read-only whatever the guest asks for.
  f.Info.ReadOnly = f.Info.ReadOnly || (writeFlag & 1) == 0;
  f.FileIsOpen = true;
  f.BufferModified = false;
  f_SetError(0);
  logline("FSOpen", f_Quoted(name) + " opened as #" + std::to_string(h) + ".");
  return true;
}

bool FSFlush(int64_t handle) {
  int64_t h;
  cpu_File* f = f_OpenHandle("FSFlush", handle, h);
  if (!f) return false;
  // Tested before the modified flag, so a read-only file gives error 10 even with nothing to
  // write, while FSClose simply closes it.
  if (f->Info.ReadOnly) {
    f_SetError(10);
    logline("FSFlush", "File #" + std::to_string(h) + " is locked.");
    return false;
  }
  f_SetError(0);
  if (!f->BufferModified) {
    logline("FSFlush", "File #" + std::to_string(h) + " was not modified.");
    return true;
  }
  if (!write_back("FSFlush", h, *f)) return false;
  logline("FSFlush", "File #" + std::to_string(h) + " flushed.");
  return true;
}

bool FSClose(int64_t handle) {
  int64_t h;
  cpu_File* f = f_OpenHandle("FSClose", handle, h);
  if (!f) return false;
  if (!f->Info.ReadOnly && f->BufferModified) {
    // A file whose changes cannot be written stays open, so nothing is lost.
    if (!write_back("FSClose", h, *f)) return false;
    logline("FSClose", "File #" + std::to_string(h) + " flushed.");
  }
  f->Buffer.Elements.clear();
  // clear alone would keep the memory reserved, which can be a whole large file for a slot now
  // unused.
  f->Buffer.Elements.shrink_to_fit();
  f->Info = f_CatItem{};
  f->FileIsOpen = false;
  f->BufferModified = false;
  f_SetError(0);
  logline("FSClose", "File #" + std::to_string(h) + " closed.");
  return true;
}

// Reports the lowest closed file without reserving it: asked twice with no FSOpen between, it
// gives the same number. The search starts at 1 because the answer 0 means that none is free.
bool FSFreNextBuf() {
  for (int h = 1; h < cpu_FileCount; ++h) {
    if (!cpu_FileTable[std::size_t(h)].FileIsOpen) {
      f_PutByte(0, uint8_t(h));
      f_SetError(0);
      return true;
    }
  }
  f_PutByte(0, 0);
  f_SetError(21);
  logline("FSFreNextBuf", "No free buffer.");
  return false;
}

FSResult FSGetInfo(int64_t handle, int64_t type, int64_t a) {
  int64_t h;
  cpu_File* f = f_OpenHandle("FSGetInfo", handle, h);
  if (!f) return {};
  f_SetError(0);
  // Lays down 0, $FF, $FF, $FF first. The one-byte answers below replace just the first byte, so
  // an open file reads 1, $FF, $FF, $FF.
  f_PutFlag(a, 0);
  int64_t length = f_LengthOf(*f);
  if (type >= 0 && type <= 127) return {cpu_CatInfo(f->Info, type, a), false};
  switch (type) {
    // The second value is the end-of-file answer: position 10 of 10 bytes is the end, and so is
    // position 0 of an empty file.
    case 128: return {f->Position < kFourGiB, f->Position >= length};
    case 129:
      f_PutGuestString(a, std::to_string(length));
      return {length <= 0xFFFFFFFF, false};
    case 130:
      f_PutGuestString(a, std::to_string(f->Position));
      return {f->Position < kFourGiB, f->Position >= length};
    case 131: f_PutByte(a, f->FileIsOpen); return {true, false};
    case 132: f_PutByte(a, f->BufferModified); return {true, false};
    default:
      f_SetError(8);
      // Overwrites all four bytes of the flag written above.
      f_PutLong(a, 0);
      logline("FSGetInfo", "Illegal info type #" + std::to_string(type) + ".");
      return {};
  }
}

// Only the size (129) and the position (130) can be set. Other known types answer error 9 as
// read-only, unknown ones error 8.
FSResult FSSetInfo(int64_t handle, int64_t type, int64_t a) {
  int64_t h;
  cpu_File* f = f_OpenHandle("FSSetInfo", handle, h);
  if (!f) return {};
  int64_t length = f_LengthOf(*f);
  if (type == 129) {
    int64_t n = textdecimal(f_GetGuestBytes(a));
    // A refused size changes nothing, the modified flag included, so a
    // closing file keeps its content.
    if (n < 0) {
      f_SetError(9);
      logline("FSSetInfo", "Size " + std::to_string(n) + " for file #" + std::to_string(h) + " is negative.");
      return {};
    }
    if (n > f_FileSizeLimit) {
      f_SetError(9);
      logline("FSSetInfo", "Size " + std::to_string(n) + " for file #" + std::to_string(h) + " is above the limit of " +
                               std::to_string(f_FileSizeLimit) + " bytes.");
      return {};
    }
    // A changed size is a change to write back like any other.
    if (n != length) f->BufferModified = true;
    // Growth is filled with spaces and shrinking drops the tail. The position stays put: at 10 in
    // a file cut to 4 bytes, it counts as the end, since f_AtEnd accepts any position past the
    // length.
    f->Buffer.Elements.resize(std::size_t(n), ' ');
    f_SetError(0);
    return {true, false};
  }
  if (type == 130) {
    int64_t n = textdecimal(f_GetGuestBytes(a));
    if (n < 0) {
      f_SetError(9);
      logline("FSSetInfo", "Position " + std::to_string(n) + " for file #" + std::to_string(h) + " is negative.");
      return {};
    }
    // The position stops at the length, but the answer is judged by the number asked for: 250 in a
    // file of 100 bytes stores 100 and reports the end.
    f->Position = std::min(n, length);
    f_SetError(0);
    return {n < kFourGiB, n >= length};
  }
  const char* what = nullptr;
  if (type == 128) what = "Position is EOF info for file #";
  else if (type == 131) what = "FileIsOpen info for file #";
  else if (type == 132) what = "BufferModified info for file #";
  else if (type >= 0 && type <= 127) what = "Catalog info for file #";
  if (what) {
    f_SetError(9);
    logline("FSSetInfo", what + std::to_string(h) + " is read-only.");
    return {};
  }
  f_SetError(8);
  f_PutLong(a, 0);
  logline("FSGetInfo", "Illegal info type #" + std::to_string(type) + ".");
  return {};
}
