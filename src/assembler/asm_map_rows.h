// The bridge from the assembler's tables to the opcode map: a command's row
// by mnemonic, and the encoder the row names with its operand kinds and sizes.
#pragma once

#include <string>

#include "cpu/opcode_map.h"

// The map row of a mnemonic and suffix letter (0: any); nullptr when none.
// For the two commands of MOVEM and FPMOVEM, toMemory 1 picks the one whose
// list comes first, 0 the other; -1 takes the first.
const cpu68_OpcodeInfo* cpu68_AsmMapRow(const char* mnemonic, char suffix, int toMemory = -1);

// Writes the command byte(s) of a row at cpu_Monitor_SetAdr: the prefix and
// the low byte for an extended command. Returns the count.
int cpu68_AsmPutCommand(const cpu68_OpcodeInfo& row);

// Writes the command of a row with the operand text: the prefix of an
// extended command, then the row's encoder. extraSr allows SR beyond the
// row's own mark (INC and DEC).
std::string cpu68_AsmEncodeRow(const cpu68_OpcodeInfo& row, const std::string& text, bool extraSr);
