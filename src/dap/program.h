// What a launch loads besides a program file: a source file assembled in
// memory, and the symbols of either.
#pragma once

#include <cstdint>
#include <string>

// Whether the program named is a source file (".s") rather than a program file.
bool dap_IsSourceFile(const std::string& path);

// Assembles the source into guest memory at its own addresses and takes its
// symbols and line map; the entry (the lowest address written), or -1 and
// the assembler's errors ("FILE:LINE:COLUMN: error: ..." one a line) in
// error. said receives what the console shows (warnings and the line that
// names what was loaded).
int64_t dap_AssembleSource(const std::string& path, std::string& said, std::string& error);

// The symbols of a program file: the file named by the launch (an error
// when it cannot be read), else the one beside the program (a note in said
// when it cannot be read), else none. "" or the error.
std::string dap_LoadProgramSymbols(const std::string& program, const std::string& named, std::string& said);
