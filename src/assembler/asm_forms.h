// The instructions whose text has a form of its own: LINK and UNLINK with
// their register byte, COP with a command name, and the floating-point group
// with its aliases.
#pragma once

#include <string>

// The operand text after the mnemonic.
std::string cpu68_AsmLink(const std::string& text);
std::string cpu68_AsmUnlink(const std::string& text);
std::string cpu68_AsmCop(const std::string& text);
// The whole line, beginning with "FP" or "INTTOFP".
std::string cpu68_AsmFloating(const std::string& line);
