// The line assembler's operand parser: one operand text to its mode byte and
// extension, and the other operand forms (registers, register lists, size
// suffixes, conditions). Texts arrive in upper case and trimmed. Nothing here
// prints; a text that is not accepted gives -3 and the caller picks the message.
#pragma once

#include <cstdint>
#include <string>

// Operand kinds: 1 source (immediates allowed), 2 destination (VOID allowed),
// 3 control (an address only), 4 register list (handled by the encoders).
enum : int { ASM_SOURCE = 1, ASM_DESTINATION = 2, ASM_CONTROL = 3, ASM_LIST = 4 };

struct cpu68_AsmOperand {
  int64_t Mode = -3;   // mode byte 0..255, -3 when not accepted
  int64_t Value = -1;  // extension in the bit layout of the mode, -1 when none
  int64_t Width = -1;  // 0/64/128/192 for 1/2/4/8 extension bytes, -1 none, -3 error
};

cpu68_AsmOperand cpu68_AsmEA(const std::string& text, int kind, int sizeCode, bool srAllowed);

// 0..15 ("R0".."RF", "R00".."R15", "SP", "PC"), or -3.
int cpu68_AsmRegister(const std::string& text);
// 0..15 for "FP0".."FPF", or -3.
int cpu68_AsmFPRegister(const std::string& text);
// The 16-bit mask of "<...>", or -3.
int64_t cpu68_AsmRegList(const std::string& text);
int64_t cpu68_AsmFPRegList(const std::string& text);

struct cpu68_AsmSized {
  std::string Rest;  // the text after the suffix, trimmed and collapsed
  int SizeCode = 0;  // 0/64/128/192, or -1 for a bad suffix
};
cpu68_AsmSized cpu68_AsmSize(const std::string& text, int defaultSize);

// 1-based position of the first comma outside parentheses and angle brackets; 0 if none.
size_t cpu68_AsmFindComma(const std::string& text);

struct cpu68_AsmConditionResult {
  int Condition = -3;  // 0..15 or -3
  int Used = 0;        // characters of the text taken by the name
};
// mode 0 SETcc, 1 Bcc, 2 DBcc.
cpu68_AsmConditionResult cpu68_AsmCondition(const std::string& text, int mode);

// Writes an extension at address; returns the bytes written (1, 2, 4 or 8).
int cpu68_AsmStoreArgument(int64_t value, uint64_t address, int64_t width);

// Blanks trimmed at both ends, runs of blanks reduced to one.
std::string cpu68_AsmCollapse(const std::string& text);
// Not empty, only the digits 0..9, A..F, and no more of them after leading
// zeros than 64 bits hold (16).
bool cpu68_AsmIsHex(const std::string& text);
// Digits from the left up to the first non-digit, modulo 2^64.
uint64_t cpu68_AsmHexValue(const std::string& text);
// Set by both when they meet a number of more than 16 digits, so that the
// line is refused as an illegal constant instead of using a cut value;
// cleared at the start of each line.
extern bool cpu68_AsmLongNumber;
