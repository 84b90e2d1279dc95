// The instructions whose text has a form of its own: LINK and UNLINK with
// their register byte, and COP with a command name.
#pragma once

#include <string>

// The operand text after the mnemonic.
std::string cpu68_AsmLink(const std::string& text);
std::string cpu68_AsmUnlink(const std::string& text);
std::string cpu68_AsmCop(const std::string& text);
