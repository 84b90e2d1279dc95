// The operand-shape encoders of the line assembler. Each takes the operand
// text after the mnemonic, writes the command byte and the operands at
// cpu_Monitor_SetAdr (for an extended command the caller has already written
// the prefix and moved the address past it) and returns "" or a message.
// Bytes written before a failure stay in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Size codes in which unsized commands read each operand (immediates, SR/CCR);
// sized commands use the size of their suffix for every operand.
using cpu68_AsmSizes = std::array<int, 3>;
inline constexpr cpu68_AsmSizes cpu68_AsmSizesX{192, 192, 192};

std::string cpu68_Asm1Param(const std::string& text, int command, int kind, bool sized, bool srAllowed,
                            const cpu68_AsmSizes& sizes = cpu68_AsmSizesX);
// kind 4 (ASM_LIST) marks a register list.
std::string cpu68_Asm2Param(const std::string& text, int command, int kind1, int kind2, bool sized, bool srAllowed,
                            const cpu68_AsmSizes& sizes = cpu68_AsmSizesX);
// Unsized; a text without comma stands for both operands.
std::string cpu68_Asm2OptParam(const std::string& text, int command, int kind1, int kind2, bool srAllowed,
                               const cpu68_AsmSizes& sizes = cpu68_AsmSizesX);
std::string cpu68_Asm3Param(const std::string& text, int command, int kind1, int kind2, int kind3,
                            bool thirdRequired, bool sized, bool srAllowed,
                            const cpu68_AsmSizes& sizes = cpu68_AsmSizesX);
// Bcc (command 6) and DBcc (command 10) from the whole line; the size is a minimum.
std::string cpu68_AsmConditionBranch(const std::string& line, int command, bool isDB);
// SETcc from the text after "SET".
std::string cpu68_AsmConditionDestination(const std::string& text, int command);
// TRAP, COP, RTD: the second command byte n and "#" with a constant up to largest.
std::string cpu68_AsmConstant(const std::string& text, int n, int64_t largest);
// FPMOVEM: writes both command bytes; n is the low byte of the row with the
// list first (to memory) or of the row with the operand first.
std::string cpu68_AsmFPMoveM(const std::string& text, int n);
