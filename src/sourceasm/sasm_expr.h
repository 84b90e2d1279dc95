// Expressions of the source assembler: numbers, characters, names and the
// current address with the operators + - * / % << >> & | ^ ~ and parentheses.
//
// Numbers are hexadecimal without prefix, as everywhere in qv64; a number
// of decimal digits followed by a dot ("100.") is decimal; 'A' is the
// character code (up to eight characters, the first one highest). "*" where
// a value stands is the address of the line. Arithmetic wraps modulo 2^64.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What a name stands for: Found false when it is not defined (anywhere the
// caller knows of); Forward true when the value is the one of the previous
// pass (a name defined further on).
struct sasm_NameValue {
  bool Found = false;
  bool Forward = false;
  int64_t Value = 0;
};
using sasm_NameLookup = std::function<sasm_NameValue(const std::string& upperName)>;

struct sasm_ExprResult {
  int64_t Value = 0;
  bool Forward = false;    // some name took its value from the previous pass
  std::string Error;       // empty on success
  size_t ErrorAt = 0;      // offset in the text of what the error is about
  // The first name that was not found. It counts as the current address: a
  // guess that keeps a branch to a label not yet seen short.
  std::string Undefined;
};

sasm_ExprResult sasm_Evaluate(std::string_view text, int64_t here, const sasm_NameLookup& lookup);

// A character or string escape after the backslash at text[i]: the byte, and
// i moved past the escape; -1 when the escape is unknown.
int sasm_Escape(std::string_view text, size_t& i);

// Letters, digits and "_" (and "." inside a local label's name).
inline bool sasm_NameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}
// Only the digits 0..9 and A..F (either case): such a word is a number.
bool sasm_ReadsAsHex(std::string_view word);
std::string sasm_Upper(std::string_view text);
