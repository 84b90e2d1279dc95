/*
 * Writes the results of an assembly: the program as BinHex or raw bytes, and the listing, symbol
 * and monitor texts. For a program the image is first copied into guest memory, from where the
 * save functions read it by address. The text builders only read the result and return a string,
 * which a separate function writes to disk. Both writers return an empty string on success and a
 * message otherwise.
 */
#include "sourceasm/sasm_output.h"

#include <cstring>
#include <fstream>

#include "memory/memory_state.h"
#include "memory/mmu.h"
#include "monitor/program_files.h"
#include "utilities/hex.h"

namespace {

// The image put into guest memory at its own addresses (the monitor's
// writers read it from there): pages from the start of CPU memory on.
bool place(const sasm_Result& result) {
  const uint64_t first = static_cast<uint64_t>(result.Start) >> mmu_PageBits;
  const uint64_t end = static_cast<uint64_t>(result.Start + static_cast<int64_t>(result.Image.size()));
  // Taken from the last byte, so an image that ends on a page boundary does not claim one more
  // page. The image must not be empty, which the caller checks.
  const uint64_t last = (end - 1) >> mmu_PageBits;
  const uint64_t cpu_pages = static_cast<uint64_t>(MMU_CPU_SIZE) >> mmu_PageBits;
  // Pages are counted, not bytes: an image that starts in the middle of a page can need one more
  // page than its length suggests.
  if (last - first + 1 > cpu_pages) return false;
  // Consecutive image pages get consecutive memory pages from 0, whatever the start address; the
  // third page gets 2 << 8 | F1 = 2F1.
  for (uint64_t page = first; page <= last; ++page)
    mmu_SetPageEntry(page, static_cast<uint32_t>((page - first) << 8 | 0xF1));
  for (size_t k = 0; k < result.Image.size(); ++k)
    mmu_SetByte(result.Start + static_cast<int64_t>(k), result.Image[k], true);
  return true;
}

}  // namespace

std::string sasm_WriteProgram(const sasm_Result& result, const std::string& path, bool raw) {
  if (result.Image.empty()) return "the program has no bytes";
  // The sum is the address after the last byte, so a program ending at FFFFFFFF still fits. Raw
  // files skip this limit.
  if (!raw && result.Start + static_cast<int64_t>(result.Image.size()) > 0x100000000)
    return "a BinHex program file holds 32-bit addresses; the program ends at " +
           hexstringmin(result.Start + static_cast<int64_t>(result.Image.size()) - 1);
  if (!place(result)) return "the program is larger than the 64 MB of CPU memory";
  const int64_t length = static_cast<int64_t>(result.Image.size());
  const std::string name = raw ? cpu_SaveBinary(path, result.Start, length, 6)
                               : cpu_SaveBinHex(path, result.Start, length, "68QV64", 6);
  return name.empty() ? "cannot write " + path : "";
}

std::string sasm_WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + path;
  out << text;
  // Closing flushes the buffer, so a write that fails only then is still seen by the test below.
  out.close();
  return out ? "" : "cannot write " + path;
}

std::string sasm_ListingText(const sasm_Result& result) {
  std::string out;
  int file = -1;
  constexpr size_t kPerRow = 8;
  for (const sasm_ListLine& l : result.Listing) {
    // The name is repeated whenever the file changes, so also on the return from an included file.
    if (l.File != file) {
      file = l.File;
      out += "; " + result.Files[static_cast<size_t>(file)] + "\n";
    }
    std::string address = l.HasAddress ? hexstring8(l.Address) : std::string(8, ' ');
    // Addresses beyond 32 bits widen to 16 digits, which shifts the rest of the row.
    if (l.HasAddress && (l.Address >> 32)) address = hexstring16(l.Address);
    size_t shown = 0;
    std::string row = address + "  ";
    auto bytes = [&](size_t from) {
      std::string b;
      for (size_t k = from; k < from + kPerRow && k < l.ByteCount; ++k)
        b += hexstring2(result.ListBytes[l.ByteStart + k]) + " ";
      // Padding to the full width, also for a line without bytes, keeps the line numbers in one
      // column.
      b.resize(3 * kPerRow, ' ');
      return b;
    };
    char number[16];
    std::snprintf(number, sizeof number, "%6d", l.Line);
    out += row + bytes(0) + number + (l.Depth ? "+ " : "  ") + l.Text + "\n";
    // Further bytes go on rows of their own, without line number or text: 20 bytes make rows of 8,
    // 8 and 4, at offsets 0, 8 and 10 hexadecimal.
    for (shown = kPerRow; shown < l.ByteCount; shown += kPerRow)
      out += (l.Address + static_cast<int64_t>(shown) > 0xFFFFFFFF ? hexstring16(l.Address + static_cast<int64_t>(shown))
                                                               : hexstring8(l.Address + static_cast<int64_t>(shown))) +
             "  " + bytes(shown) + "\n";
  }
  return out;
}

std::string sasm_SymbolText(const sasm_Result& result) {
  std::string out = "qv64-symbols 1\n";
  // The number written here is the index that the line records below use to name their file.
  for (size_t k = 0; k < result.Files.size(); ++k) out += "file\t" + std::to_string(k) + "\t" + result.Files[k] + "\n";
  for (const sasm_Symbol& s : result.Symbols)
    out += "symbol\t" + s.Name + "\t" + hexstring16(s.Value) + "\t" + sasm_SymbolKindName(s.Kind) + "\n";
  for (const sasm_LineMapEntry& e : result.LineMap)
    out += "line\t" + hexstring16(e.Address) + "\t" + std::to_string(e.File) + "\t" + std::to_string(e.Line) + "\n";
  return out;
}

// Switches between two kinds of input: "!" opens the assembler for instructions, and an empty line
// leaves it before data is written as address and bytes.
std::string sasm_MonitorText(const sasm_Result& result) {
  std::string out = "; Monitor command lines made by qv64 asm from " + result.Files.front() +
                    ": type them at the \":\" prompt\n; (without the lines beginning with \";\").\n";
  bool assembling = false;
  int64_t next = -1;
  for (const sasm_ListLine& l : result.Listing) {
    if (!l.HasAddress || l.ByteCount == 0) continue;
    if (!l.Assembled.empty()) {
      if (!assembling) out += "!\n";
      assembling = true;
      // The address is written only where it does not follow on: after 4 bytes at 100, an
      // instruction at 104 needs none.
      out += (l.Address != next ? hexstringmin(l.Address) + ":" : "") + l.Assembled + "\n";
      for (int k = 0; k < l.Padding; ++k) out += "NOP\n";
      next = l.Address + static_cast<int64_t>(l.ByteCount);
      continue;
    }
    if (assembling) out += "\n";  // an empty line ends the assembler's input
    assembling = false;
    // At most 16 bytes per command: 20 bytes at 1000 become one line at 1000 and one at 1010.
    for (size_t k = 0; k < l.ByteCount; k += 16) {
      out += hexstringmin(l.Address + static_cast<int64_t>(k)) + ":";
      for (size_t j = k; j < k + 16 && j < l.ByteCount; ++j)
        out += (j > k ? " " : "") + hexstring2(result.ListBytes[l.ByteStart + j]);
      out += "\n";
    }
    // Forces the next instruction to state its address, since the assembler is entered anew after
    // data.
    next = -1;
  }
  // Closes the assembler's input if the program ends with an instruction.
  if (assembling) out += "\n";
  return out;
}
