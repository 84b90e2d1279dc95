// Program files in the prefix folder: header information, load, save and run.
#include <string>

#include "filesystem/guest_paths.h"
#include "filesystem/guest_strings.h"
#include "filesystem/services.h"
#include "memory/mmu.h"
#include "monitor/links.h"
#include "monitor/program_files.h"
#include "utilities/files.h"
#include "utilities/hex.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"

namespace {

// The answer of a failed FSBinInfo: type 3 still learns the file's size.
bool bininfo_refused(const std::string& name, const std::string& path, int64_t type, int64_t a,
                     const std::string& why) {
  // Returns false in every case, so that FSBinInfo can hand the result straight on.
  f_SetError(13);
  if (type == 3) f_PutGuestString(a, std::to_string(filesize(path)));
  logline("FSBinInfo", f_Quoted(name) + why);
  return false;
}

}  // namespace

// Reads the header of a program file as text and answers with one field: 1 start, 2 end, 3 length,
// 4 CPU name. The numbers go out as decimal strings, though the header holds them in hex.
bool FSBinInfo(int64_t nameAddress, int64_t type, int64_t a) {
  // Comes before the checks, so a name that cannot be resolved leaves 0 as the answer.
  f_PutFlag(a, 0);
  std::string name = f_GetGuestString(nameAddress);
  std::string path;
  if (!f_ResolveFile("FSBinInfo", name, path)) return false;
  std::string text = getstringfromfile(path);
  if (text.empty()) return bininfo_refused(name, path, type, a, " is empty.");
  // Each search starts where the one before it matched, so the labels count only in the order
  // Start, End, Length. A label that is not found passes its 0 down the chain, and the single test
  // of length covers all three.
  int64_t start = strfind(text, "Start   :", 1);
  int64_t end = start > 0 ? strfind(text, "End     :", start) : 0;
  int64_t length = end > 0 ? strfind(text, "Length  :", end) : 0;
  if (length == 0) return bininfo_refused(name, path, type, a, " is not a binhex file.");
  // A label is nine characters long and one more follows it, hence the 10. With the label at
  // position 1, the eight digits are taken from position 11.
  int64_t startValue = hexvalue(strmid(text, start + 10, 8));
  int64_t endValue = hexvalue(strmid(text, end + 10, 8));
  int64_t lengthValue = hexvalue(strmid(text, length + 10, 8));
  std::string cpu;
  // The CPU line is optional: without it, or without a carriage return after it, the name stays
  // empty. With the label at 41 and the return at 57, 57 - 41 - 10 gives a name of 6 characters.
  // The cap of 255 is the most a guest string can hold.
  if (int64_t label = strfind(text, "CPU     :", length); label > 0) {
    int64_t cr = strfind(text, "\r", label + 10);
    if (cr > 0) cpu = strmid(text, label + 10, std::min<int64_t>(cr - label - 10, 255));
  }
  logline("FSBinInfo", "Start  = $" + hexstring8(startValue));
  logline("FSBinInfo", "End    = $" + hexstring8(endValue));
  logline("FSBinInfo", "Length = $" + hexstring8(lengthValue));
  logline("FSBinInfo", "CPU    = '" + cpu + "'");
  // Success is assumed here; an unknown type replaces it with error 8 below.
  f_SetError(0);
  switch (type) {
    case 1: f_PutGuestString(a, std::to_string(startValue)); return true;
    case 2: f_PutGuestString(a, std::to_string(endValue)); return true;
    case 3: f_PutGuestString(a, std::to_string(lengthValue)); return true;
    case 4: f_PutGuestString(a, cpu); return true;
    default:
      f_SetError(8);
      f_PutLong(a, 0);
      logline("FSBinInfo", "Illegal info type #" + std::to_string(type) + ".");
      return false;
  }
}

// Tries the file as a program file first. If that gives no name, the file is taken as raw bytes,
// which are copied to the given address unchanged.
bool FSBinLoad(int64_t nameAddress, int64_t address, uint8_t cpu) {
  std::string name = f_GetGuestString(nameAddress);
  std::string path;
  if (!f_ResolveFile("FSBinLoad", name, path)) return false;
  if (!cpu_LoadBinary(path, address, cpu).Name.empty()) {
    f_SetError(0);
    return true;
  }
  // An address of -1 asks for the start stored in the file, and raw bytes carry none.
  if (address == -1) {
    f_SetError(13);
    logline("FSBinLoad", f_Quoted(name) + " has no default start-address.");
    return false;
  }
  f_SetError(0);
  std::vector<uint8_t> bytes = getbinaryfromfile(path);
  if (bytes.empty()) {
    logline("FSBinLoad", "Generic binary file \u201E" + name + "\u201C is empty.");
    return false;
  }
  int64_t stored = 0;
  if (address < cpu_MonitorHighMemoryMark()) {
    for (uint8_t b : bytes) mmu_SetByte(address + stored++, b, true);
  }
  // The last address shown comes from the number of bytes stored: 4 bytes at $1000 end at $1003.
  logline("FSBinLoad", "Loading generic binary file \u201E" + name + "\u201C with" + hexstring8(int64_t(bytes.size())) +
                           " Bytes to " + hexstring8(address) + "..." + hexstring8(address + stored - 1) + ".");
  return true;
}

// Saves the guest memory from start to end, both included. The name goes through f_ResolveName and
// not f_ResolveFile, since the file need not exist yet.
bool FSBinSave(int64_t nameAddress, int64_t start, int64_t end, uint8_t cpu) {
  std::string name = f_GetGuestString(nameAddress);
  std::string path;
  if (!f_ResolveName("FSBinSave", name, path)) return false;
  // The header holds 32-bit addresses: a range it cannot record is refused.
  if (start < 0 || end < start || end > 0xFFFFFFFF) {
    f_SetError(26);
    logline("FSBinSave", f_Quoted(name) + " could not be saved: the range $" + hexstringmin(start) + "...$" +
                             hexstringmin(end) + " does not fit a program file.");
    return false;
  }
  int kind = filekind(path);
  // Called for its error number and log line: with a kind other than 1 it reports a folder as 13
  // and anything else as 6, and returns false.
  if (kind != 0 && kind != 1) return f_ResolveFile("FSBinSave", name, path);
  // A locked file is turned away before the writer starts, with error 25 to tell it from a failed
  // write, which is 26.
  if (kind == 1 && filelocked(path)) {
    f_SetError(25);
    logline("FSBinSave", f_Quoted(name) + " already exists and could not be deleted.");
    return false;
  }
  // The writer replaces an existing file only once the new one is complete.
  f_SetError(0);
  // The + 1 counts the end byte: $1000 to $1FFF is $1000 bytes, and equal ends save one byte. A
  // result that is not empty means the file was written.
  if (!cpu_SaveBinHex(path, start, end - start + 1, "68QV64", cpu).empty()) return true;
  f_SetError(26);
  logline("FSBinSave", f_Quoted(name) + " could not be saved.");
  return false;
}

// Loads a program and reports where it starts; starting it is left to the caller. Unlike FSBinLoad
// it does not fall back to raw bytes, because the CPU name has to be compared.
bool FSBinRun(int64_t nameAddress, int64_t address, const std::string& cpuName, uint8_t cpu, int64_t* entry) {
  std::string name = f_GetGuestString(nameAddress);
  std::string path;
  if (!f_ResolveFile("FSBinRun", name, path)) return false;
  cpu_LoadResult loaded = cpu_LoadBinary(path, address, cpu);
  if (loaded.Name.empty()) {
    f_SetError(13);
    logline("FSBinRun", "Binary file \u201E" + name + "\u201C could not be loaded.");
    return false;
  }
  // The names must match exactly, so a file without a CPU name passes only if cpuName is empty
  // too.
  if (loaded.Cpu != cpuName) {
    f_SetError(13);
    logline("FSBinRun", "Binary file has the wrong cpu-type.");
    return false;
  }
  // Reached only on success, so after a failure the caller's variable still holds its old value.
  if (entry) *entry = loaded.Start;
  f_SetError(0);
  return true;
}
