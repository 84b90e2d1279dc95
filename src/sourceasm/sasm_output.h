// What the source assembler writes: the program (a BinHex program file, the
// loader's format, or a raw binary), the listing and the symbol file.
#pragma once

#include <string>

#include "sourceasm/sasm_program.h"

// Both return "" or the reason the file was not written.
std::string sasm_WriteProgram(const sasm_Result& result, const std::string& path, bool raw);
std::string sasm_WriteText(const std::string& path, const std::string& text);

// Address, bytes and source line for every line read, each file's lines
// under a heading with its name.
std::string sasm_ListingText(const sasm_Result& result);
// Monitor command lines that write the same bytes when typed at the ":"
// prompt: instructions as the line assembler reads them (after "!"), data
// as "address:bytes" lines.
std::string sasm_MonitorText(const sasm_Result& result);
// The symbol file: the files, each name with value and kind, and the line map.
std::string sasm_SymbolText(const sasm_Result& result);
