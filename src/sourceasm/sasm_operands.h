// Operand texts of the source assembler to the line assembler's syntax: each
// expression is evaluated and written back as the hexadecimal number the
// line assembler reads; registers, register lists and the addressing forms
// around the expressions stay as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sourceasm/sasm_expr.h"

struct sasm_OperandText {
  std::string Text;        // the line assembler's operand text
  bool Forward = false;    // a value came from the previous pass
  std::string Error;       // empty on success
  size_t ErrorAt = 0;      // offset of the error in the operand text
  std::string Undefined;   // a name that was not found
};

// One operand (no top-level comma).
sasm_OperandText sasm_RewriteOperand(std::string_view operand, int64_t here, const sasm_NameLookup& lookup);

// Offsets of the top-level commas (outside parentheses, angle brackets and quotes).
std::vector<size_t> sasm_SplitCommas(std::string_view text);

// A register or other fixed operand name the line assembler knows (R0..RF,
// R00..R15, SP, PC, FP0..FPF, SR, CCR, USP, VOID); upper-case text.
bool sasm_IsRegisterName(const std::string& upper);
