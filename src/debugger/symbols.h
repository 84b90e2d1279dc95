// The source assembler's symbol file, read for the debugger's views: names
// for code addresses (label+offset) and the line map between source lines
// and addresses. One set of symbols is loaded at a time; every routine may
// be called from any thread (a lock guards the table).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a symbol file (the format of `qv64 asm --symbols`), replacing what
// was loaded: "" or the reason ("... is not a symbol file", "FILE:LINE: ..."
// for a bad line). On failure nothing stays loaded.
std::string dbg_LoadSymbols(const std::string& path);
// The same from the text itself; origin names it in messages, and its folder
// is where relative source paths are also looked for ("" : none).
std::string dbg_LoadSymbolText(const std::string& text, const std::string& origin);
// No symbols.
void dbg_ClearSymbols();
bool dbg_SymbolsLoaded();

// The symbol file beside a program file, of the same name with ".sym"
// (X.obj -> X.sym, X -> X.sym), or "" when there is none.
std::string dbg_SymbolsPathFor(const std::string& programPath);

// "LABEL" or "LABEL+$1C": the nearest label (or local label) at or below the
// address, at most 64 KB below it (4 KB for the highest label, whose block's
// end the symbols do not tell); "" when there is none. Values of EQU,
// SET and -D are not addresses and name nothing.
std::string dbg_AddressName(int64_t address);

// A symbol's value by name (any kind; upper or lower case).
bool dbg_SymbolValue(const std::string& name, int64_t& value);

// The addresses of the instructions a source line produced, ascending;
// empty when the line produced none. A file matches as the symbol file names
// it, by its absolute path, or else by its file name alone when that is
// unique among the files.
std::vector<int64_t> dbg_LineAddresses(const std::string& file, int line);
// The source line of the instruction at or around an address (within the
// instruction's room: up to the next one, 64 bytes at most). file is the
// source's absolute path where it exists, else the path as named.
bool dbg_AddressLine(int64_t address, std::string& file, int& line);

// The source files as dbg_AddressLine names them, the main source first.
std::vector<std::string> dbg_SymbolFiles();
