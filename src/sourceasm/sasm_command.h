// qv64 asm: the source assembler from the command line.
#pragma once

#include <string>
#include <vector>

// The arguments after "asm"; returns the exit status (0 done, 1 errors in
// the source or an output not written, 2 a command line that cannot be used).
int sasm_Command(const std::vector<std::string>& args);
std::string sasm_Usage();
