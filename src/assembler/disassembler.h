// The disassembler: machine code at a guest address to one line of text in
// the syntax the line assembler reads back.
//
// The line being built is cpu68_Disasm (assembler/assembler_state.h), so only
// one line can be decoded at a time. Guest memory is read with supervisor
// rights and never written.
#pragma once

#include <cstdint>
#include <string>

#include "assembler/assembler_state.h"
#include "utilities/text.h"


struct cpu68_DisasmResult {
  Text Line;
  int64_t Length = 0;  // bytes the instruction occupies, at least 1
};

// One line for a window of `width` columns: address, bytes, instruction.
cpu68_DisasmResult cpu68_DisasmLine(uint64_t address, int width);

// Decodes the instruction at cpu68_Disasm.Adr into cpu68_Disasm.Text and leaves
// cpu68_Disasm.Adr after it; clears the byte text and the comment first.
void cpu68_DisasmInstruction();

// Reads n bytes (1..8) as one group; an unreadable byte shows "--" and counts as 0xFF.
uint64_t cpu68_DisasmFetch(int n);

// The text of one operand (kind 1 source, 2 destination, 3 control) at a size
// code; fetches the mode byte and all that follows it.
std::string cpu68_DisasmEA(int kind, int sizeCode, bool srAllowed);

// Appends the suffix of a command byte's size field, then pads and cuts the
// text to the 9-character mnemonic field.
void cpu68_DisasmSize(int commandByte);

// Fetches one condition byte and appends its name (mode 0 Scc, 1 Bcc,
// 2 DBcc: only bits 3..0); "??" above 15. Returns the byte.
int cpu68_DisasmCondition(int mode);

// Appends the branch target cpu68_Disasm.Adr + distance, and " {+n}" /
// " {-n}" with the distance to the comment.
void cpu68_DisasmTarget(int64_t distance);

// Fetch a 16-bit mask and return the list without angle brackets.
std::string cpu68_DisasmRegList();
std::string cpu68_DisasmFPRegList();

// The length of the mnemonic field.
inline constexpr int cpu68_MnemonicField = 9;

// Clears the line state (tests).
void cpu68_DisasmReset();
