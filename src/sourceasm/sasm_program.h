// The source assembler: source files with labels, directives and macros to
// machine code. Every instruction line goes to the line assembler
// (assembler/assembler.h) once its expressions are numbers, so a source
// file assembles exactly what the "!" prompt would at the same address.
//
// It writes each instruction into guest memory at its address (the line
// assembler's way) and reads the bytes back, so guest memory must be set up
// (mmu_Init with 16-bit pages) and the coprocessor names known. Page-table
// entries it changes for addresses beyond CPU memory are put back at the end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sasm_Options {
  std::string Source;                     // the main source file
  std::vector<std::string> IncludeDirs;   // searched after the including file's folder
  std::vector<std::pair<std::string, std::string>> Defines;  // NAME, VALUE expression
  // Files read from here instead of the disk (tests); the key is the path as named.
  std::map<std::string, std::string> Memory;
};

struct sasm_Diagnostic {
  std::string File;
  int Line = 0;
  int Column = 0;
  bool Warning = false;
  std::string Message;
};
// "FILE:LINE:COLUMN: error: message" (or "warning:").
std::string sasm_FormatDiagnostic(const sasm_Diagnostic& d);

enum class sasm_SymbolKind { Label, Local, Equ, Set, Define };
const char* sasm_SymbolKindName(sasm_SymbolKind kind);

struct sasm_Symbol {
  std::string Name;  // upper case; a local label as GLOBAL.LOCAL
  int64_t Value = 0;
  sasm_SymbolKind Kind = sasm_SymbolKind::Label;
  int File = -1;     // index into sasm_Result::Files; -1 for -D
  int Line = 0;
};

// One source line as the listing shows it.
struct sasm_ListLine {
  int File = 0;
  int Line = 0;
  int Depth = 0;          // 0, or the macro nesting of an expanded line
  bool HasAddress = false;
  int64_t Address = 0;
  size_t ByteStart = 0;   // in sasm_Result::ListBytes
  size_t ByteCount = 0;
  std::string Text;
  // For an instruction: the line assembler's text it became, and the NOP
  // bytes after it that keep its room (see the passes).
  std::string Assembled;
  int Padding = 0;
};

// An instruction or data line's first address and where it was written (for
// lines from a macro, the line that called it).
struct sasm_LineMapEntry {
  int64_t Address = 0;
  int File = 0;
  int Line = 0;
};

struct sasm_Result {
  bool Ok = false;
  std::vector<sasm_Diagnostic> Diagnostics;  // errors and warnings in source order
  std::vector<std::string> Files;            // every file read, the main source first
  int64_t Start = 0;                         // address of Image[0]
  std::vector<uint8_t> Image;                // bytes no line wrote are FF
  std::vector<sasm_Symbol> Symbols;          // sorted by name
  std::vector<sasm_ListLine> Listing;
  std::vector<uint8_t> ListBytes;
  std::vector<sasm_LineMapEntry> LineMap;    // in source order
  int Passes = 0;
};

sasm_Result sasm_Assemble(const sasm_Options& options);

// Every directive name (ORG, DC, ..., and IF, MACRO, EQU and the others that
// shape the source), for readers of the language such as editor grammars.
std::vector<std::string> sasm_DirectiveNames();
