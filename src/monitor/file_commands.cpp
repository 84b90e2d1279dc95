// R, Ctrl-W and W: program files chosen in the text-mode dialogs.
#include "monitor/file_commands.h"

#include "monitor/monitor.h"
#include "monitor/program_files.h"
#include "utilities/hex.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"
#include "utilities/numbers.h"
#include "utilities/paths.h"
#include "utilities/utf8.h"

namespace {

// Both routines are empty until cpu_MonitorSetDialogs installs them, and cpu_MonitorReset empties
// them again. Calling an empty std::function throws, so the commands ask dialogs_missing first.
cpu_MonitorDialogs dialogs;
// Unlike the dialogs, the hook is left in place by cpu_MonitorReset.
std::function<void(const std::string&)> read_hook;

constexpr uint8_t kCpuType = 6;

// A file name as the window shows it: one byte a character, 127 for those above 255.
void put_name(const std::string& name) {
  std::vector<uint8_t> bytes;
  // The loop has no increment because utf8_next moves i past the character it reads. "ä" takes two
  // bytes in UTF-8 and gives the single byte 228; "€" lies above 255 and gives 127.
  for (size_t i = 0; i < name.size();) {
    char32_t c = utf8_next(name, i);
    bytes.push_back(c > 255 ? 127 : uint8_t(c));
  }
  cpu_MonitorPut(bytes);
}

// An address in the Read and Write lines: eight digits, more where it needs them.
std::string address_text(int64_t a) {
  // $1000 becomes 00001000, while $123456789 keeps its nine digits. The length test also keeps 8 -
  // h.size() from wrapping round.
  std::string h = hexstringmin(a);
  return h.size() < 8 ? std::string(8 - h.size(), '0') + h : h;
}

// The suffix must be given in lower case, since only the end of the name is lowered before
// comparing. The length test comes first because a shorter name would make the substr position
// wrap.
bool ends_with(const std::string& name, const std::string& suffix) {
  return name.size() >= suffix.size() && strlowercase(name.substr(name.size() - suffix.size())) == suffix;
}

// cpu_MonitorResetNumber clears only the first number. The range start and the destination have to
// be cleared here, or a later command on the same line would use them again.
void reset_range() {
  cpu_MonitorParam2 = cpu_MonitorParam3 = -1;
  cpu_MonitorHasParam2 = cpu_MonitorHasParam3 = false;
  cpu_MonitorResetNumber();
}

// True means that the error is already printed and the numbers are cleared, so the caller just
// returns.
bool dialogs_missing(const std::string& command) {
  if (dialogs.Open && dialogs.Save) return false;
  cpu_MonitorError(command + " needs the file dialogs, which this build does not have");
  reset_range();
  return true;
}

// Ctrl-W and W: the range, the save dialog and the writer.
void write_range(const std::string& title, bool binhex) {
  // The callers have checked that a range start was typed; the end is checked here.
  int64_t start = cpu_MonitorParam2;
  int64_t end = cpu_MonitorHasParam1 ? cpu_MonitorParam1 : -1;
  cpu_MonitorAdr = start;
  // An end equal to the start passes: `1000.1000W` writes one byte. The current address has
  // already moved to the start, also when this error is shown.
  if (!cpu_MonitorHasParam1 || end < start) {
    cpu_MonitorPutByte(13);
    cpu_MonitorPut("*** End address must be greater than start address");
    reset_range();
    return;
  }
  std::string path = dialogs.Save(title, "Dateiname:", "",
                                  [binhex](const std::string& typed) { return cpu_MonitorBinaryName(typed, binhex); });
  // A cancelled dialog gives an empty path; its empty name passes through cpu_MonitorBinaryName
  // unchanged and leads to the Cancel branch.
  std::string name = filename(path);
  std::string folder = parentfolder(path);
  // The name rule can be applied twice without harm: "prog.bin" loses its ending and gets it back.
  // The dialog asked about this same name, so both places must use the same rule.
  name = cpu_MonitorBinaryName(name, binhex);
  cpu_MonitorPutByte(13);
  if (name.empty()) {
    cpu_MonitorPut("Cancel");
  } else {
    std::string why;
    // Both ends belong to the range, hence the + 1: 1000.1FFF gives $1000 bytes. An empty result
    // means failure, with the reason in why.
    std::string written = binhex ? cpu_SaveBinHex(folder + name, start, end - start + 1, "68QV64", kCpuType, &why)
                                 : cpu_SaveBinary(folder + name, start, end - start + 1, kCpuType, &why);
    const std::string range = address_text(start) + "." + address_text(end);
    if (written.empty()) {
      // The error form without its first line end: the line has one already.
      cpu_MonitorPut("*** Write " + range + ": nothing written to ");
      put_name(name);
      cpu_MonitorPut(" (" + why + ")\a");
    } else {
      cpu_MonitorPut("Write " + range + ": ");
      put_name(written);
    }
  }
  reset_range();
}

}  // namespace

void cpu_MonitorSetDialogs(cpu_MonitorDialogs routines) { dialogs = std::move(routines); }
void cpu_MonitorSetReadHook(std::function<void(const std::string& path)> hook) { read_hook = std::move(hook); }
bool cpu_MonitorHasDialogs() { return dialogs.Open && dialogs.Save; }

std::string cpu_MonitorBinaryName(std::string name, bool keepObj) {
  // "Prog.BIN" becomes "Prog.bin", and a bare ".bin" becomes empty, which write_range treats as a
  // cancel. "a.obj" stays as it is with keepObj and becomes "a.obj.bin" without it.
  if (ends_with(name, ".bin")) name.resize(name.size() - 4);
  if (!name.empty() && !(keepObj && ends_with(name, ".obj"))) name += ".bin";
  return name;
}

void cpu_MonitorRead() {
  if (dialogs_missing("R")) return;
  // -1 tells the loader that no address was typed.
  int64_t address = cpu_MonitorHasParam1 ? cpu_MonitorParam1 : -1;
  // Without a typed address the current one stays: -1 is no place to dump from.
  if (address >= 0) cpu_MonitorAdr = address;
  std::string path = dialogs.Open("BinHex- oder Binärdatei laden", "DIR,BIN,OBJ,ROM");
  cpu_MonitorPutByte(13);
  if (path.empty()) {
    cpu_MonitorPut("Cancel.");
  } else {
    cpu_LoadResult loaded = cpu_LoadBinary(path, address, kCpuType);
    // A negative Start marks a failed load; the current address then stays and the hook is not
    // called.
    if (loaded.Start >= 0) cpu_MonitorAdr = loaded.Start;
    if (loaded.Start >= 0 && read_hook) read_hook(path);
    // A failed load shows FFFFFFFF for both addresses.
    auto shown = [](int64_t a) { return a < 0 ? hexstring8(a) : address_text(a); };
    cpu_MonitorPut("Read " + shown(loaded.Start) + "." + shown(loaded.End) + ": ");
    put_name(loaded.Name);
    // A load can succeed in part: the Read line is printed first, and the bytes that found no room
    // follow as an error line.
    if (loaded.Lost > 0)
      cpu_MonitorError("The rest did not fit into memory: " + decimaltext(loaded.Lost, -1, 0, true) +
                       " bytes not stored");
  }
  cpu_MonitorResetNumber();
}

void cpu_Monitor_17() {
  if (dialogs_missing("Ctrl-W")) return;
  // Without `a.` there is no range start, so the command ends quietly before a dialog opens.
  if (!cpu_MonitorHasParam2) return reset_range();
  logline("cpu_Monitor_17", "Binary Write Start = " + hexstringmin(cpu_MonitorParam2) + ", End = " +
                                hexstringmin(cpu_MonitorParam1));
  write_range("Binärdatei speichern", false);
}

void cpu_Monitor_57() {
  if (dialogs_missing("W")) return;
  if (!cpu_MonitorHasParam2) return reset_range();
  logline("cpu_Monitor_57", "Write BinHex Start = " + std::to_string(cpu_MonitorParam2) + ", Ende = " +
                                std::to_string(cpu_MonitorParam1));
  write_range("BinHex-Datei speichern", true);
}
