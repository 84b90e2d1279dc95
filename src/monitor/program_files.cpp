// The program-file loader and the two writers.
#include "monitor/program_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

#include "memory/mmu.h"
#include "utilities/files.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/replace_file.h"
#include "utilities/paths.h"

namespace {

const cpu_LoadResult kFailed{};

// "Start   :" must begin at one of the first 511 characters.
constexpr size_t kBinHexProbe = 511 + 9;

bool is_binhex(std::string_view text) {
  if (text.rfind("Filename:", 0) != 0) return false;
  size_t at = text.find("Start   :");
  return at != std::string::npos && at < 511;
}

std::string range_text(int64_t length, int64_t start, int64_t end) {
  return "' with " + std::to_string(length) + " Bytes from" + hexstringmin(start) + " to " + hexstringmin(end) + ".";
}

// Bytes one after another from the load address. A store outside the address
// space fails with a log line; a run of them logs its first one only, so a big
// file loaded at the wrong address does not flood the log.
// Bytes that find no memory are counted, and the last one stored is noted,
// so the caller can tell what arrived.
struct Stores {
  uint64_t At = 0;
  bool Outside = false;
  int64_t Last = -1;  // the last address stored, -1 before the first
  int64_t Lost = 0;
  void put(uint8_t byte) {
    int64_t address = static_cast<int64_t>(At++);
    bool outside = address < 0 || address > mmu_topVM;
    bool stored = !(outside && Outside) && mmu_SetByte(address, byte, true) == 0;
    Outside = outside;
    if (stored) {
      Last = address;
    } else {
      ++Lost;
    }
  }
  // The end to report: the last byte stored when some found no memory.
  int64_t end() const { return Lost > 0 ? Last : static_cast<int64_t>(At - 1); }
};

// The BinHex-style text character by character, as it comes in pieces. Lines
// end at carriage returns; files edited on this host may end them with line
// feeds, and a CR LF pair is one line end.
struct BinHexReader {
  int64_t Address = -1;  // the caller's load address, -1 for the file's own
  size_t Line = 0;       // index of the line being read
  bool LineEmpty = true;
  bool AfterCr = false;
  std::string Line1, Line4;  // the header lines that are used
  size_t First = 0;          // first data line; 0 until the empty line before it is seen
  bool PastColon = false;    // in a data line, everything up to the first colon is skipped
  int High = -1;             // the first digit of a pair
  bool Invalid = false;
  int64_t FileStart = 0;
  Stores Out;

  void end_line() {
    if (Line == 1) {
      FileStart = Line1.size() > 10 ? hexvalue(std::string_view(Line1).substr(10)) : 0;
      Out.At = static_cast<uint64_t>(Address >= 0 ? Address : FileStart);
    }
    if (First == 0 && LineEmpty && Line >= 4) First = Line + 1;
    ++Line;
    LineEmpty = true;
    PastColon = false;
    High = -1;  // a single digit at the end of a line is dropped
  }

  // False once the data holds a character that is no hex digit.
  bool take(const uint8_t* bytes, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      uint8_t c = bytes[k];
      if (AfterCr) {
        AfterCr = false;
        if (c == '\n') continue;
      }
      if (c == '\r' || c == '\n') {
        AfterCr = c == '\r';
        end_line();
        continue;
      }
      LineEmpty = false;
      if (Line == 1) Line1.push_back(char(c));
      if (Line == 4) Line4.push_back(char(c));
      if (First == 0 || Line < First) continue;
      if (!PastColon) {
        PastColon = c == ':';
        continue;
      }
      if (c == ' ') continue;
      int v = hexdigitvalue(c);
      if (v < 0) {
        Invalid = true;
        return false;
      }
      if (High < 0) {
        High = v;
      } else {
        Out.put(uint8_t(High * 16 + v));
        High = -1;
      }
    }
    return true;
  }
};

void log_lost(const Stores& out) {
  if (out.Lost > 0) logline("cpu_LoadBinary", std::to_string(out.Lost) + " bytes found no memory and were not stored.");
}

// The line 4 rule: data follows line 4 itself when it is empty, else the
// first empty line after it. A line that is the file's empty tail holds no data.
cpu_LoadResult finish_binhex(const std::string& name, const BinHexReader& r) {
  if (r.Line + 1 < 6) {
    logline("cpu_LoadBinary", "File has invalid header.");
    return kFailed;
  }
  if (r.First == 0 || r.First > r.Line) {
    logline("cpu_LoadBinary", "File has no binary data.");
    return kFailed;
  }
  if (r.Invalid) {
    logline("cpu_LoadBinary", "File has invalid binary data.");
    return kFailed;
  }
  int64_t load = r.Address >= 0 ? r.Address : r.FileStart;
  std::string cpuName = r.Line4.rfind("CPU     :", 0) == 0 && r.Line4.size() > 10 ? r.Line4.substr(10) : "";
  int64_t end = r.Out.end();
  logline("cpu_LoadBinary", "Start = $" + hexstringmin(load) + " (File-Default = $" + hexstringmin(r.FileStart) +
                                "), End = $" + hexstringmin(end));
  log_lost(r.Out);
  return {name, load, end, cpuName, r.Out.Lost};
}

}  // namespace

namespace {

using Pieces = std::function<bool(const uint8_t*, size_t)>;

// Both formats from pieces that read(take) hands over one after another;
// read is false when the source failed before its end.
cpu_LoadResult load_pieces(const std::string& name, int64_t address, const std::function<bool(const Pieces&)>& read) {
  // One pass serves both formats: the header and the data of a BinHex file
  // are plain ASCII, the same in every text encoding the host may have used.
  enum class Kind { Unknown, BinHex, Raw } kind = Kind::Unknown;
  BinHexReader binhex;
  binhex.Address = address;
  int64_t rawLoad = address >= 0 ? address : 0x1000;
  Stores raw{static_cast<uint64_t>(rawLoad)};
  uint64_t count = 0;
  bool whole = read([&](const uint8_t* bytes, size_t n) {
    if (kind == Kind::Unknown) {
      // The first piece holds the whole probe unless the file is shorter.
      std::string_view probe(reinterpret_cast<const char*>(bytes), std::min(n, kBinHexProbe));
      kind = is_binhex(probe) ? Kind::BinHex : Kind::Raw;
    }
    count += n;
    if (kind == Kind::BinHex) return binhex.take(bytes, n);
    for (size_t k = 0; k < n; ++k) raw.put(bytes[k]);
    return true;
  });
  if (count == 0) {
    logline("cpu_LoadBinary", "File is empty.");
    return kFailed;
  }
  if (!whole) {
    logline("cpu_LoadBinary", "File could not be read to its end.");
    return kFailed;
  }
  if (kind == Kind::BinHex) return finish_binhex(name, binhex);

  int64_t end = raw.end();
  logline("cpu_LoadBinary", "Start = $" + hexstringmin(rawLoad) + ", End = $" + hexstringmin(end));
  log_lost(raw);
  return {name, rawLoad, end, "", raw.Lost};
}

}  // namespace

cpu_LoadResult cpu_LoadBinary(const std::string& path, int64_t address, uint8_t) {
  std::string name = filename(path);
  if (name.empty()) {
    logline("cpu_LoadBinary", "FileName is an empty string.");
    return kFailed;
  }
  return load_pieces(name, address, [&](const Pieces& take) {
    return getpiecesfromfile(path, cpu_LoadPieceSize, take);
  });
}

cpu_LoadResult cpu_LoadProgramBytes(const std::string& name, const std::vector<uint8_t>& bytes, int64_t address) {
  return load_pieces(name, address, [&](const Pieces& take) {
    for (size_t at = 0; at < bytes.size(); at += cpu_LoadPieceSize)
      if (!take(bytes.data() + at, std::min(cpu_LoadPieceSize, bytes.size() - at))) break;
    return true;
  });
}

namespace {

std::string refused(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return "";
}

// Why the host would not take the file.
std::string write_error(const std::string& path, int error) {
  std::string folder = parentfolder(path);
  if (error == ENOENT && !folder.empty() && filekind(folder) != 2) return "there is no folder " + folder;
  return std::strerror(error);
}

}  // namespace

std::string cpu_SaveBinary(const std::string& path, int64_t start, int64_t length, uint8_t, std::string* why) {
  std::string name = filename(path);
  if (name.empty()) return refused(why, "no file name");
  // Raw files cover only the first 16 MB of the address space.
  if (length <= 0 || start < 0 || start >= 0x1000000 || length > 0x1000000 - start)
    return refused(why, "a raw file holds addresses below $1000000 only");
  int64_t end = start + length - 1;
  logline("cpu_SaveBinary", "'" + path + range_text(length, start, end));
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  for (int64_t k = 0; k < length; ++k) {
    int64_t b = mmu_GetByte(start + k, true);
    bytes[size_t(k)] = b < 0 ? 0 : static_cast<uint8_t>(b);
  }
  int error = replacefile("cpu_SaveBinary", path, [&](const replacefile_put& put) {
    return put(bytes.data(), bytes.size());
  });
  return error == 0 ? name : refused(why, write_error(path, error));
}

std::string cpu_SaveBinHex(const std::string& path, int64_t start, int64_t length, const std::string& cpuName,
                           uint8_t cpu, std::string* why) {
  std::string name = filename(path);
  if (name.empty()) return refused(why, "no file name");
  // The header holds 32-bit addresses: a range it cannot name would load elsewhere.
  if (length <= 0 || start < 0 || start > 0xFFFFFFFF || length > 0x100000000 - start) {
    logline("cpu_SaveBinHex", "'" + path + "': range $" + hexstringmin(start) + ", length " +
                                  std::to_string(length) + " does not fit a BinHex file.");
    return refused(why, "a BinHex file holds 32-bit addresses only");
  }
  int64_t end = start + length - 1;
  logline("cpu_SaveBinHex", "'" + path + range_text(length, start, end));
  // The data is written in pieces, so a range of gigabytes never has to fit
  // in memory as text; the old file is replaced only when all of it was written.
  int error = replacefile("cpu_SaveBinHex", path, [&](const replacefile_put& put) {
    std::string text = "Filename: " + name + "\rStart   : " + hexstring8(start) + "\rEnd     : " + hexstring8(end) +
                       "\rLength  : " + hexstring8(length) + "\rCPU     : " + cpuName + "\r\r";
    for (int64_t k = 0; k < length; ++k) {
      if (k % 16 == 0) text += hexstring8(start + k) + ": ";
      int64_t b = mmu_GetByte(start + k, true);
      if (b < 0) b = cpu >= 6 ? (b == -2 ? 0xFE : 0xFF) : 0;
      text += hexstring2(b);
      text += k % 16 == 15 ? '\r' : ' ';
      if (text.size() >= (1 << 20) || k + 1 == length) {
        if (!put(reinterpret_cast<const uint8_t*>(text.data()), text.size())) return false;
        text.clear();
      }
    }
    return true;
  });
  if (error != 0) return refused(why, write_error(path, error));
  return name;
}
