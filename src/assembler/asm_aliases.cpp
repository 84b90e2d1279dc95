/*
 * Translates between alias mnemonics and base instructions by editing operand text; nothing here
 * touches encodings. Both directions walk the same table: one builds the base's operand text from
 * what was typed, the other compares separated operand texts with a row and strips what the alias
 * implies. The backward search depends on row order and on exact spelling, so an operand in the
 * table must be written just as the disassembler prints it.
 */
#include "assembler/asm_aliases.h"

#include <cstring>

#include "assembler/asm_operand.h"

using R = cpu68_AliasRewrite;

// Where two aliases of one base fit the same operands, the first is printed.
const std::vector<cpu68_Alias> cpu68_Aliases = {
    {"INC", "ADD", R::Prepend, "#1", true, true},
    {"DEC", "SUB", R::Prepend, "#1", true, true},
    {"PEA", "LEA", R::Append, "-(SP)"},
    {"POP", "MOVE", R::Prepend, "(SP)+"},
    {"POPD", "MOVE", R::Prepend, "(RD)+"},
    {"PUSH", "MOVE", R::Append, "-(SP)"},
    {"PUSHD", "MOVE", R::Append, "-(RD)"},
    {"PUSHM", "MOVEM", R::Append, "-(SP)"},
    {"POPM", "MOVEM", R::Prepend, "(SP)+"},
    {"FPPUSHM", "FPMOVEM", R::Append, "-(SP)"},
    {"FPPOPM", "FPMOVEM", R::Prepend, "(SP)+"},
    {"MODS", "DIVS", R::RepeatSecond},
    {"MODU", "DIVU", R::RepeatSecond},
    {"FPSQR", "FPMUL", R::Double},
    {"SETC", "BITSET", R::Fixed, "#0,SR,SR"},
    {"SETV", "BITSET", R::Fixed, "#1,SR,SR"},
    {"SETS", "BITSET", R::Fixed, "#1F,SR,SR"},
    {"SETE", "BITSET", R::Fixed, "#18,SR,SR"},
    {"CLRC", "BITCLR", R::Fixed, "#0,SR,SR"},
    {"CLRV", "BITCLR", R::Fixed, "#1,SR,SR"},
    {"CLRS", "BITCLR", R::Fixed, "#1F,SR,SR"},
    {"CLRE", "BITCLR", R::Fixed, "#18,SR,SR"},
    {"LSL", "ASL", R::Rename, "", false},
    {"ROL", "ROLC", R::Rename, "", false},
    {"ROR", "RORC", R::Rename, "", false},
    {"DIV", "DIVU", R::Rename, "", false},
    {"MUL", "MULU", R::Rename, "", false},
};

namespace {

// "#1," in front of ".L R1" goes after the suffix: ".L #1,R1".
std::string prepend(const std::string& text, const std::string& front) {
  const std::string t = cpu68_AsmCollapse(text);
  // A lone "." (a typo) stays in front so that the size check reports it.
  if (!t.empty() && t[0] == '.') return t.substr(0, 2) + " " + front + cpu68_AsmCollapse(t.size() > 2 ? t.substr(2) : "");
  return front + t;
}

}  // namespace

std::string cpu68_AliasForwards(const cpu68_Alias& alias, const std::string& text) {
  const std::string operand = alias.Operand;
  switch (alias.Rewrite) {
    case R::Rename:
      return text;
    case R::Prepend:
      return prepend(text, operand + ",");
    case R::Append:
      return cpu68_AsmCollapse(text) + "," + operand;
    case R::Fixed:
      return operand;
    case R::RepeatSecond: {
      const std::string t = cpu68_AsmCollapse(text);
      // The position counts from 1, with 0 for no comma. In "R1,R2" it is 3, so substr(2) yields
      // ",R2" and the result is "R1,R2,R2". A single operand passes through unchanged.
      const size_t comma = cpu68_AsmFindComma(t);
      return comma == 0 ? t : t + t.substr(comma - 1);
    }
    case R::Double: {
      const std::string t = cpu68_AsmCollapse(text);
      return t + "," + t;
    }
  }
  return text;
}

// Operands change only directly before a match is returned, so after nullptr the caller still
// holds the full base list. The result points into the table and isn't the caller's to free.
const cpu68_Alias* cpu68_AliasBackwards(const char* base, std::vector<std::string>& operands) {
  // MOVE (SP)+,-(SP) fits both POP and PUSH; POP comes earlier, so it wins and leaves -(SP).
  for (const cpu68_Alias& alias : cpu68_Aliases) {
    if (!alias.Printed || std::strcmp(alias.Base, base) != 0) continue;
    std::vector<std::string>& ops = operands;
    const size_t n = ops.size();
    switch (alias.Rewrite) {
      case R::Rename:
        break;
      case R::Prepend:
        // Only the first operand is compared, so whatever follows it is kept: #1,R1 under ADD
        // becomes INC with R1.
        if (n >= 1 && ops[0] == alias.Operand) {
          ops.erase(ops.begin());
          return &alias;
        }
        break;
      case R::Append:
        if (n >= 1 && ops[n - 1] == alias.Operand) {
          ops.pop_back();
          return &alias;
        }
        break;
      case R::Fixed: {
        // The row holds its operands as one string, so the list is joined with bare commas before
        // comparing.
        std::string joined;
        for (size_t i = 0; i < n; ++i) joined += (i > 0 ? "," : "") + ops[i];
        if (joined == alias.Operand) {
          ops.clear();
          return &alias;
        }
        break;
      }
      case R::RepeatSecond:
        if (n == 3 && ops[1] == ops[2]) {
          ops.pop_back();
          return &alias;
        }
        break;
      case R::Double:
        if (n == 2 && ops[0] == ops[1]) {
          ops.pop_back();
          return &alias;
        }
        break;
    }
  }
  return nullptr;
}
