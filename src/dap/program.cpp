/*
 * Prepares what a launch needs beyond a plain program file. A source path goes through the
 * assembler, its image is copied byte by byte into guest memory, and its symbols are taken from
 * the same result. For a program file, symbols come from a named file or one found beside it.
 * Console text is appended to said in both cases, while failures that must refuse the launch come
 * back as an error.
 */
#include "dap/program.h"

#include "debugger/symbols.h"
#include "memory/mmu.h"
#include "sourceasm/sasm_output.h"
#include "sourceasm/sasm_program.h"
#include "utilities/hex.h"
#include "utilities/hoststrings.h"

bool dap_IsSourceFile(const std::string& path) {
  // The suffix alone is no source file: ".s" has two characters and fails the size test, while
  // "a.S" passes through the lowercasing.
  return path.size() > 2 && strlowercase(path.substr(path.size() - 2)) == ".s";
}

int64_t dap_AssembleSource(const std::string& path, std::string& said, std::string& error) {
  sasm_Options options;
  options.Source = path;
  const sasm_Result result = sasm_Assemble(options);
  for (const sasm_Diagnostic& d : result.Diagnostics) {
    std::string& into = d.Warning ? said : error;
    into += sasm_FormatDiagnostic(d) + "\n";
  }
  if (!result.Ok) {
    if (error.empty()) error = path + ": the source does not assemble\n";
    // Drops the last newline; the line before ensures there is one to drop.
    error.pop_back();
    return -1;
  }
  if (result.Image.empty()) {
    error = path + ": the source holds no code";
    return -1;
  }
  // The assembler leaves its passes' bytes in memory: the image is what counts.
  for (size_t k = 0; k < result.Image.size(); ++k) {
    const int64_t at = result.Start + static_cast<int64_t>(k);
    // Bytes written before a failing address stay in memory.
    if (mmu_SetByte(at, result.Image[k], true) != 0) {
      error = path + ": guest memory at $" + hexstringmin(at) + " cannot be written";
      return -1;
    }
  }
  // Inclusive end: 16 bytes from $1000 end at $100F.
  const int64_t last = result.Start + static_cast<int64_t>(result.Image.size()) - 1;
  said += "Assembled " + hexstring8(result.Start) + "." + hexstring8(last) + ": " + path + "\n";
  // Missing symbols only earn a note, since the program can run without them.
  const std::string why = dbg_LoadSymbolText(sasm_SymbolText(result), "");
  if (!why.empty()) said += "no symbols: " + why + "\n";
  return result.Start;
}

std::string dap_LoadProgramSymbols(const std::string& program, const std::string& named, std::string& said) {
  if (!named.empty()) {
    const std::string why = dbg_LoadSymbols(named);
    if (why.empty()) said += "Symbols: " + named + "\n";
    return why;
  }
  const std::string beside = dbg_SymbolsPathFor(program);
  if (beside.empty()) {
    // Otherwise symbols loaded earlier would still name addresses in this program.
    dbg_ClearSymbols();
    return "";
  }
  const std::string why = dbg_LoadSymbols(beside);
  said += why.empty() ? "Symbols: " + beside + "\n" : "no symbols: " + why + "\n";
  return "";
}
