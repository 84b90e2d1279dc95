// "$" the instruction-set table and "X" the memory information listing.
#include <string>

#include "cpu/registers.h"
#include "memory/mmu.h"
#include "monitor/links.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"
#include "utilities/hex.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"
#include "utilities/numbers.h"
#include "utilities/sort.h"
#include "utilities/textops.h"

namespace {

// The 9-character mnemonic field of a disassembled line of the given width.
std::string mnemonic_field(int64_t width) {
  // The instruction bytes must already stand at address 0; the field is then cut out of the
  // disassembled line by its column.
  cpu_MonitorDisasmResult d = cpu_MonitorDisassemble(0, width);
  // The column moves left by half of what the width lacks to 110: width 100 gives 47 and width 90
  // gives 42. The field begins one character further on.
  int64_t left = width >= 110 ? 52 : 52 - (110 - width) / 2;
  std::string line(d.Line.Elements.begin(), d.Line.Elements.end());
  size_t from = left > 0 ? size_t(left) + 1 : 1;
  // A line that ends before the field yields blanks; without this test substr could throw.
  std::string field = from < line.size() ? line.substr(from, 9) : std::string();
  field.resize(9, ' ');
  return field;
}

// The field of the command at address 0 (b) or 0/1 (extended, $01 b).
std::string field_of(int i, int64_t width) {
  // Overwrites guest memory without saving it, so the caller must restore bytes 0 and 1. For i =
  // 300 it stores 1 and then 44.
  if (i < 256) {
    mmu_SetByte(0, uint64_t(i), true);
  } else {
    mmu_SetByte(0, 1, true);
    mmu_SetByte(1, uint64_t(i & 255), true);
  }
  return mnemonic_field(width);
}

std::string renamed(const std::string& field) {
  // One condition stands for the whole family in the table. Searching backwards from position 0
  // matches only at the start of the field.
  if (field.rfind("BRA", 0) == 0) return "Bcc" + field.substr(3);
  if (field.rfind("DBT", 0) == 0) return "DBcc" + field.substr(3);
  if (field.rfind("SETT", 0) == 0) return "SETcc";
  return field;
}

void entry(const std::string& field) {
  std::string e = field;
  // Ten characters leave a gap after a nine-character field, and "DBcc", one letter longer than
  // "DBT", still fits.
  e.resize(10, ' ');
  cpu_MonitorPut(e);
}

}  // namespace

void cpu_MonitorInstructionSet() {
  cpu_MonitorPutByte(13);
  // Four bytes are saved because the next line clears four, which gives each instruction the same
  // zero bytes after it.
  int64_t saved = mmu_GetLong(0, true);
  mmu_SetLong(0, 0, true);
  entry("NOP");
  // Starts at 2 because 0 is already entered as NOP and 1 is the prefix of the extended commands,
  // which the second loop covers.
  for (int b = 2; b < 256; ++b) {
    mmu_SetByte(0, uint64_t(b), true);
    std::string f = mnemonic_field(90);
    // Fields with a question mark are left out here, whereas cpu_InstructionListing prints all 512
    // places.
    if (f.find('?') == std::string::npos) entry(renamed(f));
  }
  mmu_SetByte(0, 1, true);
  for (int b = 0; b < 256; ++b) {
    mmu_SetByte(1, uint64_t(b), true);
    std::string f = mnemonic_field(90);
    if (f.find('?') == std::string::npos) entry(renamed(f));
  }
  // A negative value means the read gave nothing that could be put back.
  if (saved >= 0) mmu_SetLong(0, uint64_t(saved), true);
  cpu_MonitorResetNumber();
}

void cpu_MonitorInformation() {
  // The lines are collected in the order they are found and sorted at the end; each begins with
  // its start address.
  std::vector<Text> lines;
  auto add = [&](int64_t start, int64_t end, const std::string& what) {
    Text t = hex10(start);
    Text e = hex10(end);
    // A negative end marks a single address, and blanks then take the place of the range's end.
    std::string rest = end >= 0 ? "-" + std::string(e.Elements.begin(), e.Elements.end()) + " = " + what
                                : "            = " + what;
    t.Elements.insert(t.Elements.end(), rest.begin(), rest.end());
    lines.push_back(t);
  };
  auto size = [](double v) { return numbertext(' ', 1, -2, true, v); };
  int64_t highest = 0;
  for (const cpu_MonitorWindowBlock& w : cpu_MonitorWindowBlocks()) {
    add(mmu_TMemoryStart + w.MemoryStart, mmu_TMemoryStart + w.MemoryEnd,
        "Grafikfenster #" + std::to_string(w.Window) + ": " + std::to_string(w.Width) + " x " +
            std::to_string(w.Height) + " Pixel x " + std::to_string(w.BitDepth) + " Bit (" +
            size(double(w.MemoryEnd - w.MemoryStart + 1) / 1024) + " K)");
    // Block ends are inclusive, so highest is the first offset behind all window blocks, or 0
    // without windows.
    if (w.MemoryEnd + 1 > highest) highest = w.MemoryEnd + 1;
    if (w.TextMemoryStart >= 0) {
      add(mmu_TMemoryStart + w.TextMemoryStart, mmu_TMemoryStart + w.TextMemoryEnd,
          "Textfenster   #" + std::to_string(w.Window) + ": " + std::to_string(w.TextWidth) + " x " +
              std::to_string(w.TextHeight) + " Zeichen (" +
              size(double(w.TextMemoryEnd - w.TextMemoryStart + 1) / 1024) + " K)");
      if (w.TextMemoryEnd + 1 > highest) highest = w.TextMemoryEnd + 1;
    }
  }
  // Converting before adding 1 keeps the largest int64_t value from overflowing. A top address of
  // $FFFFFFFF is shown as 4 G.
  double top = double(mmu_topVM) + 1;
  add(mmu_topVM, -1, "Oberste virtuelle Speicheradresse (" +
                         (mmu_topVM >= (int64_t{1} << 30) ? size(top / double(1 << 30)) + " G)"
                                                          : size(top / double(1 << 20)) + " M)"));
  if (mmu_TMemoryStart > 0) {
    // Skipped when no window has memory or the blocks reach the end of the 16 M area. With highest
    // = $800000 the free part is 8 M.
    if (highest >= 1 && highest <= 0xFFFFFE)
      add(mmu_TMemoryStart + highest, mmu_TMemoryStart + 0xFFFFFF,
          "Freier Terminal-Speicher (" + size(double(0x1000000 - highest) / double(1 << 20)) + " M)");
    int64_t mark = cpu_MonitorHighMemoryMark();
    add(mmu_TMemoryStart, mmu_TMemoryStart + mark,
        "Freier Terminal-Speicher (" + size(double(mark + 1) / double(1 << 20)) + " M)");
  }
  add(0, 0x3FFFFFF, "Freier cpu-Anwenderspeicher (64 M)");
  // A start of 0 leaves the area out of the listing; the same holds for the two below.
  if (mmu_RomStart > 0) add(mmu_RomStart, mmu_RomStart + 0xFFFFFF, "ROM Speicher (16 M)");
  if (mmu_MmuStart > 0) add(mmu_MmuStart, mmu_MmuStart + 0x3FFFFFF, "MMU Speicher (64 M)");
  if (mmu_IoStart > 0) add(mmu_IoStart, mmu_IoStart + 0x7FFFF, "I/O Speicher (512 K)");
  sorttexts(lines);
  cpu_MonitorPutByte(13);
  cpu_MonitorPut(textjoin(lines, 13).Elements);
  cpu_MonitorResetNumber();
}

Text cpu_InstructionListing(int64_t columns, bool title, bool statistics) {
  // The value is used as a divisor below, so 0 must not get through.
  if (columns < 1) columns = 1;
  // The commands are placed at 0 and 1 to be disassembled; the guest's bytes
  // there go back afterwards (the menu may ask while guest code runs).
  const int64_t saved[2] = {mmu_GetByte(0, true), mmu_GetByte(1, true)};
  std::string out;
  std::string block = strcenter("6 8 Q V 6 4 - I n s t r u c t i o n - S e t", columns * 20) + "\r\r";
  if (title) out += block;
  for (int i = 0; i < 512; ++i) {
    if (i == 256 && title) out += "\r\r" + block;
    if (i > 0 && i % columns == 0) out += "\r";
    out += hexstring2(i & 255) + (i < 256 ? " = " : " * ");
    if (statistics) {
      int64_t count = cpu68_Statistics[i];
      // Commands that were never counted get eight blanks, so the columns stay aligned.
      out += (count ? hexstring8(count) : std::string(8, ' ')) + ": ";
    }
    // Byte 1 is only the prefix of the second half, so it gets a star and is not disassembled.
    std::string field = i == 1 ? std::string("*") : field_of(i, 100);
    logline("cpu_InstructionListing", "i = " + std::to_string(i) + ", cmd = '" + field + "'");
    if (field.empty() || field[0] != '?') field = renamed(field);
    // Two hex digits, the separator and 15 characters make the 20 per column that the heading is
    // centred on; statistics widen this by ten. The last column needs no padding.
    if ((i + 1) % columns != 0) field.resize(15, ' ');
    out += field;
  }
  for (int64_t a = 0; a < 2; ++a)
    if (saved[a] >= 0) mmu_SetByte(a, static_cast<uint64_t>(saved[a]), true);
  return Text{{out.begin(), out.end()}};
}
