// The assembler's recognition table: which line prefix selects which command
// of the opcode map, and the aliases that rewrite their operand text first.
#pragma once

#include <string>

// Assembles a prepared line (upper case, trimmed, without address prefix).
std::string cpu68_AsmMnemonic(const std::string& line);
