/*
 * Turns the state of core 0, memory and the debugger's tables into rows and German texts, and
 * turns entered edits back into changes of registers, memory, breakpoints and watchpoints. Nothing
 * is cached here, so rows must be made again after an edit or a run. Expressions go through
 * dbg_Evaluate, while memory bytes are parsed as plain hex; a refused edit comes back as a
 * message. The lock of dbg_Global is held only while its breakpoint or watchpoint list is walked,
 * not across calls that set, clear or run.
 */
#include "debugger/view.h"

#include <algorithm>
#include <cctype>

#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "debugger/debugger_state.h"
#include "debugger/symbols.h"
#include "memory/mmu.h"
#include "monitor/links.h"
#include "utilities/hex.h"
#include "utilities/text.h"

namespace {

// The disassembler's line, "0000001000: C8 10      CLR.X    R0", as its
// bytes and its instruction.
void split_line(const Text& listed, std::string& bytes, std::string& instruction) {
  std::string s = latin1tostring(listed);
  // A 64-bit address has at most 16 digits, so its colon stands at index 16 or before; a later ":
  // " belongs to the instruction and must stay.
  if (const size_t colon = s.find(": "); colon != std::string::npos && colon <= 16) s = s.substr(colon + 2);
  // Bytes are one space apart, so the first double space ends them: "C8 10      CLR.X    R0" gives
  // "C8 10" and "CLR.X    R0". Without a double space the whole line counts as bytes and the
  // instruction stays empty.
  const size_t gap = s.find("  ");
  bytes = s.substr(0, gap);
  instruction = gap == std::string::npos ? "" : s.substr(s.find_first_not_of(' ', gap));
  while (!instruction.empty() && instruction.back() == ' ') instruction.pop_back();
}

// The caller passes the PC so that all lines of one listing are compared with the same value.
// Length is also what dbg_CodeAround adds to reach the next line.
dbg_CodeLine code_line(int64_t address, int64_t pc) {
  const cpu_MonitorDisasmResult d = cpu_MonitorDisassemble(address, 80);
  dbg_CodeLine line;
  line.Address = address;
  line.Length = d.Length;
  line.Name = dbg_AddressName(address);
  split_line(d.Line, line.Bytes, line.Text);
  line.Breakpoint = dbg_BreakpointAt(address);
  line.Current = address == pc;
  return line;
}

bool supervisor() { return (cpu68_GetRegister(0, REG_SR) & SR_S) != 0; }

struct Flag {
  const char* Name;
  int64_t Bit;
};
// The order here is the order of the rows, and dbg_SetRow finds a flag by the same name, so names
// must be upper case.
constexpr Flag kFlags[] = {{"C", SR_C}, {"V", SR_V}, {"Z", SR_Z}, {"N", SR_N}, {"E", SR_E}, {"S", SR_S}};

struct Register {
  const char* Name;
  int Index;
};
// Serves both directions: dbg_RegisterRows lists it in this order and dbg_SetRow looks names up in
// it after upper-casing them. A name must therefore be upper case and differ from the flag names
// and "IM", since registers are matched first.
constexpr Register kRegisters[] = {{"R0", 0},        {"R1", 1},          {"R2", 2},          {"R3", 3},
                                   {"R4", 4},        {"R5", 5},          {"R6", 6},          {"R7", 7},
                                   {"R8", 8},        {"R9", 9},          {"R10", 10},        {"R11", 11},
                                   {"R12", 12},      {"R13", 13},        {"SP", REG_SP},     {"PC", REG_PC},
                                   {"SR", REG_SR},   {"USP", REG_USP},   {"SSP", REG_SSP}};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Lines before the address are searched for by trial decoding; those from it on are simply decoded
// one after the other. When no start lines up, the listing begins at address itself.
std::vector<dbg_CodeLine> dbg_CodeAround(int64_t address, int before, int after) {
  const int64_t pc = cpu68_GetRegister(0, REG_PC);
  // The earliest start within reach whose instructions, decoded one after
  // the other, land exactly on address: code has no fixed length, and a
  // start in the middle of an instruction rarely lines up again.
  std::vector<int64_t> ahead;
  // Starts are tried from 8 bytes per wanted instruction down to 1: with before = 2, from
  // address-16 to address-1. The first that fits ends the search, and starts below zero are passed
  // over.
  for (int64_t back = int64_t{before} * 8; back >= 1 && ahead.empty(); --back) {
    int64_t start = address - back;
    if (start < 0) continue;
    std::vector<int64_t> starts;
    int64_t at = start;
    while (at < address) {
      starts.push_back(at);
      at += cpu_MonitorDisassemble(at, 80).Length;
    }
    // An instruction that runs past address leaves at beyond it; that start is dropped and one a
    // byte nearer is tried.
    if (at == address && !starts.empty()) ahead = std::move(starts);
  }
  // Short instructions can yield more than asked for, and only the nearest are kept. With before =
  // 2 and starts $FF0, $FF4 and $FFC ahead of $1000, $FF0 is erased.
  if (ahead.size() > static_cast<size_t>(before)) ahead.erase(ahead.begin(), ahead.end() - before);
  std::vector<dbg_CodeLine> lines;
  for (int64_t a : ahead) lines.push_back(code_line(a, pc));
  int64_t at = address;
  for (int i = 0; i < after; ++i) {
    lines.push_back(code_line(at, pc));
    at += lines.back().Length;
  }
  return lines;
}

// Temporary breakpoints are passed over, so the one dbg_RunTo sets never shows as a mark in the
// code and is never cleared by a click.
int dbg_BreakpointAt(int64_t address) {
  std::lock_guard guard(dbg_Global.Lock);
  for (const dbg_BreakpointEntry& b : dbg_Global.Breakpoints)
    if (b.Setting.Address == address && !b.Setting.Temporary) return b.Id;
  return 0;
}

// The lookup releases the lock before the breakpoint is cleared or set. A temporary breakpoint at
// the address does not count, so a click there sets a plain one beside it.
int dbg_ToggleBreakpoint(int64_t address) {
  if (const int id = dbg_BreakpointAt(address)) {
    dbg_ClearBreakpoint(id);
    return 0;
  }
  dbg_Breakpoint b;
  b.Address = address;
  std::string error;
  return dbg_SetBreakpoint(b, error);
}

// The stop returned is the one dbg_Continue reports, which may be an exception or another
// breakpoint met before the address. Callers must look at its reason rather than assume the
// address was reached.
dbg_Stop dbg_RunTo(int64_t address) {
  dbg_Breakpoint b;
  b.Address = address;
  b.Temporary = true;
  std::string error;
  const int id = dbg_SetBreakpoint(b, error);
  dbg_Stop stop = dbg_Continue();
  // A run that stopped elsewhere leaves no stray breakpoint behind.
  if (id != 0) dbg_ClearBreakpoint(id);
  return stop;
}

std::vector<dbg_Row> dbg_RegisterRows() {
  std::vector<dbg_Row> rows;
  for (const Register& r : kRegisters) rows.push_back({r.Name, hexstring16(cpu68_GetRegister(0, r.Index))});
  return rows;
}

std::vector<dbg_Row> dbg_FlagRows() {
  const int64_t sr = cpu68_GetRegister(0, REG_SR);
  std::vector<dbg_Row> rows;
  for (const Flag& f : kFlags) rows.push_back({f.Name, (sr & f.Bit) ? "1" : "0"});
  rows.push_back({"IM", hexstringmin((sr & SR_IM) >> SR_IM_SHIFT)});
  return rows;
}

// The text is evaluated before the name is looked up, so a bad expression is reported even for an
// unknown name. Registers take the value as it is; flags and IM are range-checked, then merged
// into SR.
std::string dbg_SetRow(const std::string& name, const std::string& text) {
  int64_t value = 0;
  std::string error;
  if (!dbg_Evaluate(text, value, error)) return "Ungültiger Wert „" + text + "“.";
  const std::string n = upper(name);
  for (const Register& r : kRegisters)
    if (n == r.Name) {
      cpu68_SetRegister(0, r.Index, value);
      return "";
    }
  int64_t sr = cpu68_GetRegister(0, REG_SR);
  for (const Flag& f : kFlags)
    if (n == f.Name) {
      if (value != 0 && value != 1) return "Ein Flag ist 0 oder 1.";
      // Only the one bit changes: "Z" with 1 ORs SR_Z into the SR just read, and with 0 masks it
      // out, leaving the mode and the other flags alone.
      cpu68_SetRegister(0, REG_SR, value ? sr | f.Bit : sr & ~f.Bit);
      return "";
    }
  if (n == "IM") {
    if (value < 0 || value > 31) return "Die Interrupt-Maske ist 0 bis 1F.";
    // The old mask is cleared first, since ORing alone would mix both: 1 over an old 2 would give
    // 3. The range check keeps the shifted value from spilling into bits above a five-bit field.
    cpu68_SetRegister(0, REG_SR, (sr & ~SR_IM) | (value << SR_IM_SHIFT));
    return "";
  }
  return "Kein Register „" + name + "“.";
}

// Words are read with the rights core 0 has now, by the S bit of SR, so a word it may not read
// shows as question marks. Rows are 8 bytes apart: the third is "SP+$10".
std::vector<dbg_StackRow> dbg_StackRows(int count) {
  const int64_t sp = cpu68_GetRegister(0, REG_SP);
  const bool s = supervisor();
  std::vector<dbg_StackRow> rows;
  for (int i = 0; i < count; ++i) {
    dbg_StackRow row;
    row.Address = sp + 8 * int64_t{i};
    row.Offset = i == 0 ? "SP" : "SP+$" + hexstring2(8 * i);
    const mmu_Extended word = mmu_GetExtended(row.Address, s);
    if (word.Status == 0) {
      row.Value = hexstring16(static_cast<int64_t>(word.Value));
      row.Name = dbg_AddressName(static_cast<int64_t>(word.Value));
    } else {
      row.Value = std::string(16, '?');
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<dbg_MemoryRow> dbg_MemoryRows(int64_t address, int rows) {
  std::vector<dbg_MemoryRow> out;
  for (int r = 0; r < rows; ++r) {
    dbg_MemoryRow row;
    row.Address = address + 16 * int64_t{r};
    for (int i = 0; i < 16; ++i) {
      // A negative result means the byte cannot be read. It still takes one entry and one blank,
      // so both columns keep 16 places.
      const int64_t b = mmu_GetByte(row.Address + i, true);
      if (b < 0) {
        row.Bytes.push_back("??");
        row.Characters += ' ';
      } else {
        row.Bytes.push_back(hexstring2(b));
        row.Characters += b >= 32 && b < 127 ? static_cast<char>(b) : '.';
      }
    }
    out.push_back(std::move(row));
  }
  return out;
}

// Works in three passes: parse the bytes, probe the addresses, store. A typo in the last byte or
// an unreadable address is thus found before anything is written. "$C8 1 0F" stores 200, 1 and 15.
std::string dbg_SetMemory(int64_t address, const std::string& bytes) {
  std::vector<uint64_t> values;
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = bytes.find(' ', i);
    if (end == std::string::npos) end = bytes.size();
    std::string digits = bytes.substr(i, end - i);
    // One leading $ is allowed; it does not count towards the two digits, but the message quotes
    // the entry with it.
    if (!digits.empty() && digits[0] == '$') digits.erase(0, 1);
    if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }))
      return "Kein Byte: „" + bytes.substr(i, end - i) + "“ (zwei Hex-Ziffern je Byte).";
    values.push_back(static_cast<uint64_t>(hexvalue(digits)));
    i = end;
  }
  if (values.empty()) return "Keine Bytes angegeben.";
  for (size_t k = 0; k < values.size(); ++k)
    if (mmu_GetByte(address + static_cast<int64_t>(k), true) < 0)
      return "Der Speicher bei $" + dbg_AddressText(address + static_cast<int64_t>(k)) + " ist nicht beschreibbar.";
  for (size_t k = 0; k < values.size(); ++k)
    if (mmu_SetByte(address + static_cast<int64_t>(k), values[k], true) != 0)
      return "Der Speicher bei $" + dbg_AddressText(address + static_cast<int64_t>(k)) + " ist nicht beschreibbar.";
  return "";
}

// The first dot splits the text: "4000.4007" watches 8 bytes, as both ends are included, and
// "4000" alone watches one. error is written only on failure.
int dbg_SetWatchText(const std::string& range, int access, std::string& error) {
  const size_t dot = range.find('.');
  int64_t first = 0, last = 0;
  std::string why;
  if (!dbg_Evaluate(range.substr(0, dot), first, why) ||
      (dot != std::string::npos && !dbg_Evaluate(range.substr(dot + 1), last, why))) {
    error = "Ungültiger Bereich „" + range + "“.";
    return 0;
  }
  if (dot == std::string::npos) last = first;
  // Compared unsigned, as dbg_SetWatchpoint does, so addresses with the top bit set lie above the
  // others instead of below zero.
  if (static_cast<uint64_t>(last) < static_cast<uint64_t>(first)) {
    error = "Der Bereich „" + range + "“ endet vor seinem Anfang.";
    return 0;
  }
  const int id = dbg_SetWatchpoint(first, last, access);
  if (id == 0) error = "Keine Überwachung für „" + range + "“ möglich.";
  return id;
}

std::vector<dbg_WatchRow> dbg_WatchRows() {
  std::lock_guard guard(dbg_Global.Lock);
  std::vector<dbg_WatchRow> rows;
  for (const dbg_WatchEntry& w : dbg_Global.Watchpoints) {
    // dbg_SetWatchpoint keeps only the read and write bits and refuses neither, so what is left
    // for the last case is both.
    const char* how = w.Access == DBG_READ ? "lesen" : w.Access == DBG_WRITE ? "schreiben" : "lesen und schreiben";
    rows.push_back({w.Id, std::to_string(w.Id) + ": $" + dbg_AddressText(static_cast<int64_t>(w.First)) + ".$" +
                              dbg_AddressText(static_cast<int64_t>(w.Last)) + " " + how});
  }
  return rows;
}

std::string dbg_WatchValue(const std::string& expression) {
  int64_t value = 0;
  std::string error;
  if (!dbg_Evaluate(expression, value, error)) return "ungültig";
  return "$" + hexstringmin(value) + " (" + std::to_string(value) + ")";
}

// The unsigned cast makes an address with the top bit set take 16 digits. $1004 becomes 00001004,
// and $100000000 becomes 0000000100000000.
std::string dbg_AddressText(int64_t address) {
  const uint64_t a = static_cast<uint64_t>(address);
  return hexstring(a, a >> 32 ? 16 : 8);
}

// For an exception, s.Address is where it arose and the PC is already at its handler, so both are
// given.
std::string dbg_StopText(const dbg_Stop& s) {
  const std::string name = dbg_AddressName(s.Pc);
  const std::string pc = "$" + dbg_AddressText(s.Pc) + (name.empty() ? "" : " (" + name + ")");
  switch (s.Reason) {
    case dbg_Reason::None: return "Bereit bei " + pc;
    case dbg_Reason::Ended: return "Lauf beendet bei " + pc;
    case dbg_Reason::Step: return "Schritt bis " + pc;
    case dbg_Reason::Pause: return "Angehalten bei " + pc;
    case dbg_Reason::Limit: return "Grenze erreicht bei " + pc;
    case dbg_Reason::Returned: return "Aus dem Aufruf zurückgekehrt, PC " + pc;
    case dbg_Reason::Breakpoint: return "Haltepunkt " + std::to_string(s.Id) + " bei " + pc;
    case dbg_Reason::Exception:
      return "Ausnahme " + s.ExceptionName + " bei $" + dbg_AddressText(s.Address) + ", Behandlung bei " + pc;
    case dbg_Reason::Watchpoint: {
      // Two digits a byte, so a 4-byte access shows 8. The clamp keeps the width between 2 and 16
      // digits whatever the size says.
      const int digits = 2 * std::clamp(s.Size, 1, 8);
      std::string text = "Überwachung " + std::to_string(s.Id) + ": " + std::to_string(s.Size) +
                         (s.Size == 1 ? " Byte" : " Bytes") + " bei $" + dbg_AddressText(s.Address) +
                         (s.Write ? " geschrieben, $" + hexstring(s.Before, digits) + " -> $" + hexstring(s.After, digits)
                                  : " gelesen, $" + hexstring(s.Before, digits));
      return text + ", PC " + pc;
    }
  }
  return "";
}

// Every reason other than an exception gives the second text, a breakpoint or a limit included.
std::string dbg_LastRunText(const dbg_Stop& s) {
  if (s.Reason == dbg_Reason::Exception)
    return "Letzter Lauf: " + s.ExceptionName + " bei $" + dbg_AddressText(s.Address);
  return "Letzter Lauf: ohne Ausnahme beendet";
}
