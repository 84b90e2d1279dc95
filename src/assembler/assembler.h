// The line assembler: one line of text to one instruction in guest memory at
// cpu_Monitor_SetAdr (assembler_state.h). It never advances the address; the
// caller shows the instruction with the disassembler and moves on by its length.
#pragma once

#include <string>

#include "utilities/text.h"

// Returns "" when the instruction was written, otherwise the message. An
// "address:" prefix sets cpu_Monitor_SetAdr first; an empty line (after the
// prefix) ends assembler mode.
Text cpu68_Assemble(const Text& line);
std::string cpu68_Assemble(const std::string& line);
