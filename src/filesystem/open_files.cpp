// The 16 open files: opening reads the whole file into a byte buffer, the
// byte and string services work on it, flushing and closing write it back.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "filesystem/guest_paths.h"
#include "filesystem/guest_strings.h"
#include "filesystem/services.h"
#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/textops.h"

namespace {

constexpr int64_t kFourGiB = int64_t{1} << 32;

std::string number(int64_t h) { return std::to_string(h); }

// The open record of a handle, or null after the not-open error.
cpu_File* open_file(const char* service, int64_t handle, int64_t& h) {
  h = handle & 15;
  cpu_File& f = cpu_FileTable[std::size_t(h)];
  if (f.FileIsOpen) return &f;
  f_SetError(20);
  logline(service, "File #" + number(h) + " is not open.");
  return nullptr;
}

int64_t length_of(const cpu_File& f) { return int64_t(f.Buffer.Elements.size()); }

// The end-of-file refusal shared by the byte and string services.
bool at_end(const char* service, const cpu_File& f) {
  if (f.Position < length_of(f)) return false;
  f_SetError(23);
  logline(service, "End of file.");
  return true;
}

// Growth the guest asks for stops at the size limit.
bool may_grow(const char* service, int64_t h, int64_t newLength) {
  if (newLength <= f_FileSizeLimit) return true;
  f_SetError(23);
  logline(service, "File #" + number(h) + " cannot grow beyond " + std::to_string(f_FileSizeLimit) + " bytes.");
  return false;
}

// Writes the buffer back; false (with the error set and the data kept) when the host refuses.
bool write_back(const char* service, int64_t h, cpu_File& f) {
  std::string path = f.Info.Path + f.Info.Name;
  int status = f_WriteFileText(path, f.Buffer, f.Encoding);
  if (status != 0) {
    f_SetError(filelocked(path) ? 10 : 6);
    logline(service, "File #" + number(h) + " could not be written; its changes are kept.");
    return false;
  }
  f.BufferModified = false;
  return true;
}

bool is_regular(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool FSOpen(int64_t handle, int64_t writeFlag, int64_t nameAddress) {
  int64_t h = handle & 15;
  cpu_File& f = cpu_FileTable[std::size_t(h)];
  if (f.FileIsOpen) {
    f_SetError(19);
    logline("FSOpen", "File #" + number(h) + " is already open.");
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
  f.Buffer = std::move(text.Bytes);
  f.Encoding = text.Encoding;
  f.Position = 0;
  f.Info = f_FileAttributes(path);
  // A locked file stays read-only whatever the guest asks for.
  f.Info.ReadOnly = f.Info.ReadOnly || (writeFlag & 1) == 0;
  f.FileIsOpen = true;
  f.BufferModified = false;
  f_SetError(0);
  logline("FSOpen", f_Quoted(name) + " opened as #" + number(h) + ".");
  return true;
}

bool FSFlush(int64_t handle) {
  int64_t h;
  cpu_File* f = open_file("FSFlush", handle, h);
  if (!f) return false;
  if (f->Info.ReadOnly) {
    f_SetError(10);
    logline("FSFlush", "File #" + number(h) + " is locked.");
    return false;
  }
  f_SetError(0);
  if (!f->BufferModified) {
    logline("FSFlush", "File #" + number(h) + " was not modified.");
    return true;
  }
  if (!write_back("FSFlush", h, *f)) return false;
  logline("FSFlush", "File #" + number(h) + " flushed.");
  return true;
}

bool FSClose(int64_t handle) {
  int64_t h;
  cpu_File* f = open_file("FSClose", handle, h);
  if (!f) return false;
  if (!f->Info.ReadOnly && f->BufferModified) {
    // A file whose changes cannot be written stays open, so nothing is lost.
    if (!write_back("FSClose", h, *f)) return false;
    logline("FSClose", "File #" + number(h) + " flushed.");
  }
  f->Buffer.Elements.clear();
  f->Buffer.Elements.shrink_to_fit();
  f->Info = f_CatItem{};
  f->FileIsOpen = false;
  f->BufferModified = false;
  f_SetError(0);
  logline("FSClose", "File #" + number(h) + " closed.");
  return true;
}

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
  cpu_File* f = open_file("FSGetInfo", handle, h);
  if (!f) return {};
  f_SetError(0);
  f_PutFlag(a, 0);
  int64_t length = length_of(*f);
  if (type >= 0 && type <= 127) return {cpu_CatInfo(f->Info, type, a), false};
  switch (type) {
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
      f_PutLong(a, 0);
      logline("FSGetInfo", "Illegal info type #" + std::to_string(type) + ".");
      return {};
  }
}

FSResult FSSetInfo(int64_t handle, int64_t type, int64_t a) {
  int64_t h;
  cpu_File* f = open_file("FSSetInfo", handle, h);
  if (!f) return {};
  int64_t length = length_of(*f);
  if (type == 129) {
    int64_t n = std::max<int64_t>(textdecimal(f_GetGuestBytes(a)), 0);
    if (n > f_FileSizeLimit) {
      f_SetError(9);
      logline("FSSetInfo", "Size " + std::to_string(n) + " for file #" + number(h) + " is above the limit of " +
                               std::to_string(f_FileSizeLimit) + " bytes.");
      return {};
    }
    // A changed size is a change to write back like any other.
    if (n != length) f->BufferModified = true;
    f->Buffer.Elements.resize(std::size_t(n), ' ');
    f_SetError(0);
    return {true, false};
  }
  if (type == 130) {
    int64_t n = textdecimal(f_GetGuestBytes(a));
    if (n < 0) {
      f_SetError(9);
      logline("FSSetInfo", "Position " + std::to_string(n) + " for file #" + number(h) + " is negative.");
      return {};
    }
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
    logline("FSSetInfo", what + number(h) + " is read-only.");
    return {};
  }
  f_SetError(8);
  f_PutLong(a, 0);
  logline("FSGetInfo", "Illegal info type #" + std::to_string(type) + ".");
  return {};
}

FSResult FSReadByte(int64_t handle) {
  int64_t h;
  cpu_File* f = open_file("FSReadByte", handle, h);
  if (!f) return {};
  if (at_end("FSReadByte", *f)) {
    f_PutByte(1, 0);
    return {false, true};
  }
  f_PutByte(1, f->Buffer.Elements[std::size_t(f->Position++)]);
  f_SetError(0);
  return {true, false};
}

FSResult FSWriteByte(int64_t handle, uint8_t value) {
  int64_t h;
  cpu_File* f = open_file("FSWriteByte", handle, h);
  if (!f) return {};
  if (at_end("FSWriteByte", *f)) return {false, true};
  f->Buffer.Elements[std::size_t(f->Position++)] = value;
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

FSResult FSInsertBytes(int64_t handle, uint8_t count, uint8_t value) {
  int64_t h;
  cpu_File* f = open_file("FSInsertBytes", handle, h);
  if (!f) return {};
  if (at_end("FSInsertBytes", *f)) return {false, true};
  if (!may_grow("FSInsertBytes", h, length_of(*f) + count)) return {};
  auto& e = f->Buffer.Elements;
  e.insert(e.begin() + f->Position, count, value);
  f->Position += count;
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

FSResult FSDeleteBytes(int64_t handle, uint8_t count) {
  int64_t h;
  cpu_File* f = open_file("FSDeleteBytes", handle, h);
  if (!f) return {};
  if (at_end("FSDeleteBytes", *f)) return {false, true};
  auto& e = f->Buffer.Elements;
  int64_t n = std::min<int64_t>(count, length_of(*f) - f->Position);
  e.erase(e.begin() + f->Position, e.begin() + f->Position + n);
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

FSResult FSReadStr(int64_t handle, uint8_t terminator, int64_t d) {
  f_PutByte(d, 0);
  int64_t h;
  cpu_File* f = open_file("FSReadStr", handle, h);
  if (!f) return {};
  if (at_end("FSReadStr", *f)) return {false, true};
  const auto& e = f->Buffer.Elements;
  int64_t p = f->Position;
  int64_t count = 0;
  while (p < length_of(*f) && count < 255) {
    uint8_t b = e[std::size_t(p)];
    if (terminator != 0 ? b == terminator : b < 32) {
      ++p;  // the terminator is consumed but not stored
      break;
    }
    f_PutByte(d + 1 + count, b);
    ++count;
    ++p;
  }
  f_PutByte(d, uint8_t(count));
  f->Position = p;
  f_SetError(0);
  return {true, false};
}

namespace {

// Overwrites (or inserts) the guest string's bytes at the position.
FSResult put_string(const char* service, int64_t handle, int64_t address, bool insert) {
  int64_t h;
  cpu_File* f = open_file(service, handle, h);
  if (!f) return {};
  if (at_end("FSWriteStr", *f)) return {false, true};
  // The bytes go in as they are: a line read with FSReadStr comes back unchanged.
  Text s = f_GetGuestBytes(address);
  auto& e = f->Buffer.Elements;
  int64_t n = int64_t(s.Elements.size());
  int64_t grown = insert ? length_of(*f) + n : std::max(length_of(*f), f->Position + n);
  if (!may_grow(service, h, grown)) return {};
  if (insert) {
    e.insert(e.begin() + f->Position, s.Elements.begin(), s.Elements.end());
  } else {
    if (grown > length_of(*f)) e.resize(std::size_t(grown));
    std::copy(s.Elements.begin(), s.Elements.end(), e.begin() + f->Position);
  }
  f->Position += n;
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

}  // namespace

FSResult FSWriteStr(int64_t handle, int64_t address) { return put_string("FSWriteStr", handle, address, false); }

FSResult FSInsertStr(int64_t handle, int64_t address) { return put_string("FSInsertStr", handle, address, true); }

FSResult FSSearchStr(int64_t handle, int64_t address) {
  int64_t h;
  cpu_File* f = open_file("FSSearchStr", handle, h);
  if (!f) return {};
  Text s = f_GetGuestBytes(address);
  const auto& e = f->Buffer.Elements;
  // A string that ends on the last byte still fits.
  if (f->Position + int64_t(s.Elements.size()) > length_of(*f) || f->Position >= length_of(*f)) {
    f_SetError(23);
    logline("FSWriteStr", "End of file.");
    return {false, true};
  }
  f_SetError(0);
  auto found = std::search(e.begin() + f->Position, e.end(), s.Elements.begin(), s.Elements.end());
  if (found == e.end()) return {false, true};
  f->Position = found - e.begin();
  return {true, false};
}
