// Alias names: other spellings of one encoding, in one table that both
// directions read. The assembler applies a row forwards (the alias and its
// operand text become the base mnemonic with the base's operands); the
// disassembler matches it backwards (a base instruction whose operand texts
// fit prints the alias).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class cpu68_AliasRewrite : uint8_t {
  Rename,        // the same operands: LSL is ASL
  Prepend,       // Operand comes first: POP D is MOVE (SP)+,D
  Append,        // Operand comes last: PUSH S is MOVE S,-(SP)
  Fixed,         // the whole operand text is Operand: SETC is BITSET.X #0,SR,SR
  RepeatSecond,  // the second operand once more: MODS S,D is DIVS S,D,D
  Double,        // the one operand twice: FPSQR S is FPMUL S,S
};

struct cpu68_Alias {
  const char* Alias;
  const char* Base;  // the mnemonic of the map rows it stands for
  cpu68_AliasRewrite Rewrite;
  const char* Operand = "";
  bool Printed = true;     // the disassembler prints the alias for the base form
  bool SrAllowed = false;  // SR as an operand beyond what the base row allows (INC, DEC)
};

extern const std::vector<cpu68_Alias> cpu68_Aliases;

// The base's operand text for an alias's operand text (a size suffix in front
// stays in front).
std::string cpu68_AliasForwards(const cpu68_Alias& alias, const std::string& text);

// The first printed alias of the base mnemonic whose operand texts fit; the
// operands are cut to those the alias prints. nullptr when none fits.
const cpu68_Alias* cpu68_AliasBackwards(const char* base, std::vector<std::string>& operands);
