// The program-file loader and the two writers.
#include "monitor/program_files.h"

#include <vector>

#include "memory/mmu.h"
#include "utilities/files.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/replace_file.h"
#include "utilities/paths.h"

namespace {

const cpu_LoadResult kFailed{};

bool is_binhex(const std::string& text) {
  if (text.rfind("Filename:", 0) != 0) return false;
  size_t at = text.find("Start   :");
  return at != std::string::npos && at < 511;
}

// Lines split at carriage returns. Files edited on this host may end their
// lines with line feeds; those are taken as line ends too.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

std::string range_text(int64_t length, int64_t start, int64_t end) {
  return "' with " + std::to_string(length) + " Bytes from" + hexstringmin(start) + " to " + hexstringmin(end) + ".";
}

cpu_LoadResult load_binhex(const std::string& name, const std::string& text,
                           int64_t address) {
  std::vector<std::string> lines = split_lines(text);
  if (lines.size() < 6) {
    logline("cpu_LoadBinary", "File has invalid header.");
    return kFailed;
  }
  int64_t fileStart = lines[1].size() > 10 ? hexvalue(std::string_view(lines[1]).substr(10)) : 0;
  int64_t load = address >= 0 ? address : fileStart;
  std::string cpuName = lines[4].rfind("CPU     :", 0) == 0 && lines[4].size() > 10 ? lines[4].substr(10) : "";
  size_t first = 0;
  if (lines[4].empty()) {
    first = 5;
  } else {
    for (size_t k = 5; k < lines.size(); ++k)
      if (lines[k].empty()) {
        first = k + 1;
        break;
      }
  }
  if (first == 0 || first >= lines.size()) {
    logline("cpu_LoadBinary", "File has no binary data.");
    return kFailed;
  }
  uint64_t at = static_cast<uint64_t>(load);
  for (size_t k = first; k < lines.size(); ++k) {
    size_t colon = lines[k].find(':');
    if (colon == std::string::npos) continue;
    int high = -1;
    for (size_t p = colon + 1; p < lines[k].size(); ++p) {
      uint8_t c = static_cast<uint8_t>(lines[k][p]);
      if (c == ' ') continue;
      int v = hexdigitvalue(c);
      if (v < 0) {
        logline("cpu_LoadBinary", "File has invalid binary data.");
        return kFailed;
      }
      if (high < 0) {
        high = v;
      } else {
        mmu_SetByte(static_cast<int64_t>(at++), uint64_t(high * 16 + v), true);
        high = -1;
      }
    }
  }
  int64_t end = static_cast<int64_t>(at - 1);
  logline("cpu_LoadBinary", "Start = $" + hexstringmin(load) + " (File-Default = $" + hexstringmin(fileStart) +
                                "), End = $" + hexstringmin(end));
  return {name, load, end, cpuName};
}

}  // namespace

cpu_LoadResult cpu_LoadBinary(const std::string& path, int64_t address, uint8_t) {
  std::string name = filename(path);
  if (name.empty()) {
    logline("cpu_LoadBinary", "FileName is an empty string.");
    return kFailed;
  }
  // One read serves both formats: the header and the data of a BinHex file
  // are plain ASCII, the same in every text encoding the host may have used.
  std::vector<uint8_t> bytes = getbinaryfromfile(path);
  if (bytes.empty()) {
    logline("cpu_LoadBinary", "File is empty.");
    return kFailed;
  }
  std::string text(bytes.begin(), bytes.end());
  if (is_binhex(text)) return load_binhex(name, text, address);

  int64_t load = address >= 0 ? address : 0x1000;
  for (size_t k = 0; k < bytes.size(); ++k)
    mmu_SetByte(static_cast<int64_t>(static_cast<uint64_t>(load) + k), bytes[k], true);
  int64_t end = static_cast<int64_t>(static_cast<uint64_t>(load) + bytes.size() - 1);
  logline("cpu_LoadBinary", "Start = $" + hexstringmin(load) + ", End = $" + hexstringmin(end));
  return {name, load, end, ""};
}

std::string cpu_SaveBinary(const std::string& path, int64_t start, int64_t length, uint8_t) {
  std::string name = filename(path);
  if (name.empty()) return "";
  // Raw files cover only the first 16 MB of the address space.
  if (length <= 0 || start < 0 || start >= 0x1000000 || length > 0x1000000 - start) return "";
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
  return error == 0 ? name : "";
}

std::string cpu_SaveBinHex(const std::string& path, int64_t start, int64_t length, const std::string& cpuName,
                           uint8_t cpu) {
  std::string name = filename(path);
  if (name.empty()) return "";
  // The header holds 32-bit addresses: a range it cannot name would load elsewhere.
  if (length <= 0 || start < 0 || start > 0xFFFFFFFF || length > 0x100000000 - start) {
    logline("cpu_SaveBinHex", "'" + path + "': range $" + hexstringmin(start) + ", length " +
                                  std::to_string(length) + " does not fit a BinHex file.");
    return "";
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
  if (error != 0) return "";
  return name;
}
