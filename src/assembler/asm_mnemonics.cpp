// The recognition table of the line assembler. Rows are tried in order and
// the first match decides, so longer names come before their prefixes (ADDC
// before ADD, MOVEM before MOVE) and every other line beginning with "B" is a
// branch. Each row names its command by mnemonic; command number, encoder,
// operand kinds and sizes come from the opcode map.
#include "assembler/asm_mnemonics.h"

#include <cstring>
#include <string>

#include "assembler/asm_encoders.h"
#include "assembler/asm_forms.h"
#include "assembler/asm_map_rows.h"
#include "assembler/asm_messages.h"
#include "assembler/asm_operand.h"
#include "assembler/assembler_state.h"
#include "cpu/opcode_map.h"
#include "memory/mmu.h"

namespace {

enum class Match { Exact, Prefix };

enum class Action {
  Map,       // the command of the map row, operand text as typed
  Prepend,   // Arg put in front of the operand text (after a size suffix)
  Append,    // Arg appended to the operand text
  Fixed,     // the operand text is Arg
  Modulo,    // the text from the first comma on appended once more: MODS A,B is DIVS A,B,B
  Movem,     // to memory when the text has ">,", else from memory
  Branch,    // Bcc
  Counter,   // DBcc
  Set,       // SETcc
  Cop,       // COP with a number or a command name
  Link,
  Unlink,
  Wait,      // BRA.B to itself
  Floating,  // the floating-point table
};

struct Row {
  Match How;
  const char* Text;       // what the line must equal or begin with
  const char* Mnemonic;   // the map row's mnemonic
  char Suffix;            // the map row's suffix letter; 'B' for sized commands
  Action Do = Action::Map;
  const char* Arg = "";
  bool SrAllowed = false;  // SR allowed beyond what the map says (INC, DEC)
  int OperandFrom = -1;    // where the operand text starts; -1: after Text
};

// clang-format off
const Row kRows[] = {
    {Match::Exact, "NOP", "NOP", 0},
    {Match::Prefix, "TRAP", "TRAP", 0},
    {Match::Prefix, "COP", "COP", 0, Action::Cop},
    {Match::Exact, "STOP", "STOP", 0},
    {Match::Exact, "ILLEGAL", "ILLEGAL", 0},
    {Match::Exact, "RESET", "RESET", 0},
    {Match::Prefix, "LINK", "LINK", 0, Action::Link},
    {Match::Prefix, "UNLINK", "UNLINK", 0, Action::Unlink},
    {Match::Exact, "RTS", "RTS", 0},
    {Match::Exact, "RTE", "RTE", 0},
    {Match::Prefix, "RTD", "RTD", 0},
    {Match::Exact, "RTR", "RTR", 0},
    {Match::Prefix, "CLRBLK", "CLRBLK", 0},
    {Match::Prefix, "SETBLK", "SETBLK", 0},
    {Match::Prefix, "MOVEBLK", "MOVEBLK", 0},
    {Match::Prefix, "MMUSET", "MMUSET", 0},
    {Match::Prefix, "MMUGET", "MMUGET", 0},
    {Match::Prefix, "MMUBITS", "MMUBITS", 0},
    {Match::Prefix, "MMUALLOC", "MMUALLOC", 0},
    {Match::Prefix, "MMUINFO", "MMUINFO", 0},
    {Match::Prefix, "CPUREV", "CPUREV", 0},
    {Match::Prefix, "GETCLOCK", "GETCLOCK", 0},
    {Match::Prefix, "SETCLOCK", "SETCLOCK", 0},
    {Match::Prefix, "SECONDS", "SECONDS", 0},
    {Match::Prefix, "MILLISEC", "MILLISEC", 0},
    {Match::Prefix, "MICROSEC", "MICROSEC", 0},
    {Match::Prefix, "NANOSEC", "NANOSEC", 0},
    {Match::Prefix, "RANDOM", "RANDOM", 0},
    {Match::Prefix, "RANDSEED", "RANDSEED", 0},
    {Match::Prefix, "SUSPEND", "SUSPEND", 0},
    {Match::Prefix, "GPUSET", "GPUSET", 0},
    {Match::Prefix, "GPUGET", "GPUGET", 0},
    {Match::Prefix, "GPUCSET", "GPUCSET", 0},
    {Match::Prefix, "GPUCGET", "GPUCGET", 0},
    {Match::Prefix, "GPUCHAR", "GPUCHAR", 0},
    {Match::Exact, "GPUCRSR", "GPUCRSR", 0},
    {Match::Prefix, "GPUCPLOT", "GPUCPLOT", 0},
    {Match::Prefix, "GPUCHLIN", "GPUCHLIN", 0},
    {Match::Prefix, "GPUCVLIN", "GPUCVLIN", 0},
    {Match::Prefix, "GPUCSCRN", "GPUCSCRN", 0},
    {Match::Prefix, "GPUPLOT", "GPUPLOT", 0},
    {Match::Prefix, "GPULINE", "GPULINE", 0},
    {Match::Prefix, "GPURECT", "GPURECT", 0},
    {Match::Prefix, "GPUFRECT", "GPUFRECT", 0},
    {Match::Prefix, "GPUOVAL", "GPUOVAL", 0},
    {Match::Prefix, "GPUFOVAL", "GPUFOVAL", 0},
    {Match::Prefix, "GPUSCRN", "GPUSCRN", 0},
    {Match::Prefix, "CORERUN", "CORERUN", 0},
    {Match::Prefix, "CORESTOP", "CORESTOP", 0},
    {Match::Prefix, "CORECONT", "CORECONT", 0},
    {Match::Prefix, "CORENUM", "CORENUM", 0},
    {Match::Prefix, "CORESR", "CORESR", 0},
    {Match::Prefix, "FP", "", 0, Action::Floating},
    {Match::Prefix, "INTTOFP", "", 0, Action::Floating},
    {Match::Prefix, "ADDC", "ADDC", 'B'},
    {Match::Prefix, "ADD", "ADD", 'B'},
    {Match::Prefix, "AND", "AND", 'B'},
    {Match::Prefix, "ASL", "ASL", 'B'},
    {Match::Prefix, "ASR", "ASR", 'B'},
    {Match::Prefix, "BITCHG.X", "BITCHG", 'X'},
    {Match::Prefix, "BITCHG", "BITCHG", 'X'},
    {Match::Prefix, "BITCLR.X", "BITCLR", 'X'},
    {Match::Prefix, "BITCLR", "BITCLR", 'X'},
    {Match::Prefix, "BITSET.X", "BITSET", 'X'},
    {Match::Prefix, "BITSET", "BITSET", 'X'},
    {Match::Prefix, "BITTST.X", "BITTST", 'X'},
    {Match::Prefix, "BITTST", "BITTST", 'X'},
    // BSWAP.W is SWAP.W: its operand text starts at ".W" so the suffix is read.
    {Match::Prefix, "BSWAP.W", "SWAP", 'B', Action::Map, "", false, 5},
    {Match::Prefix, "BSWAP.L", "BSWAP", 'L'},
    {Match::Prefix, "BSWAP.X", "BSWAP", 'X'},
    {Match::Prefix, "BSWAP", "BSWAP", 'X'},
    {Match::Prefix, "B", "", 0, Action::Branch, "", false, 0},
    {Match::Exact, "CLRC", "BITCLR", 'X', Action::Fixed, "#0,SR,SR"},
    {Match::Exact, "CLRE", "BITCLR", 'X', Action::Fixed, "#18,SR,SR"},
    {Match::Exact, "CLRS", "BITCLR", 'X', Action::Fixed, "#1F,SR,SR"},
    {Match::Exact, "CLRV", "BITCLR", 'X', Action::Fixed, "#1,SR,SR"},
    {Match::Prefix, "CLR", "CLR", 'B'},
    {Match::Prefix, "CMP", "CMP", 'B'},
    {Match::Prefix, "DB", "", 0, Action::Counter, "", false, 0},
    {Match::Prefix, "DEC", "SUB", 'B', Action::Prepend, "#1,", true},
    {Match::Prefix, "DIVS", "DIVS", 'B'},
    {Match::Prefix, "DIVU", "DIVU", 'B'},
    {Match::Prefix, "DIV", "DIVU", 'B'},
    {Match::Prefix, "EOR", "EOR", 'B'},
    {Match::Prefix, "EXG", "EXG", 'B'},
    {Match::Prefix, "EXTB.W", "EXTB", 'W'},
    {Match::Prefix, "EXTB.L", "EXTB", 'L'},
    {Match::Prefix, "EXTB.X", "EXTB", 'X'},
    {Match::Prefix, "EXTW.L", "EXTW", 'L'},
    {Match::Prefix, "EXTW.X", "EXTW", 'X'},
    {Match::Prefix, "EXTL.X", "EXTL", 'X'},
    {Match::Prefix, "INC", "ADD", 'B', Action::Prepend, "#1,", true},
    {Match::Prefix, "JMP.X", "JMP", 'X'},
    {Match::Prefix, "JMP", "JMP", 'X'},
    {Match::Prefix, "JSR.X", "JSR", 'X'},
    {Match::Prefix, "JSR", "JSR", 'X'},
    {Match::Prefix, "LEA.X", "LEA", 'X'},
    {Match::Prefix, "LEA", "LEA", 'X'},
    {Match::Prefix, "LSL", "ASL", 'B'},
    {Match::Prefix, "LSR", "LSR", 'B'},
    {Match::Prefix, "MODS", "DIVS", 'B', Action::Modulo},
    {Match::Prefix, "MODU", "DIVU", 'B', Action::Modulo},
    {Match::Prefix, "MOVEM", "MOVEM", 'B', Action::Movem},
    {Match::Prefix, "MOVE", "MOVE", 'B'},
    {Match::Prefix, "MULS", "MULS", 'B'},
    {Match::Prefix, "MULU", "MULU", 'B'},
    {Match::Prefix, "MUL", "MULU", 'B'},
    {Match::Prefix, "NEG", "NEG", 'B'},
    {Match::Prefix, "OR", "OR", 'B'},
    {Match::Prefix, "PEA.X", "LEA", 'X', Action::Append, ",-(SP)"},
    {Match::Prefix, "PEA", "LEA", 'X', Action::Append, ",-(SP)"},
    {Match::Prefix, "POPD", "MOVE", 'B', Action::Prepend, "(RD)+,"},
    {Match::Prefix, "POPM", "MOVEM", 'B', Action::Movem, "(SP)+,"},
    {Match::Prefix, "POP", "MOVE", 'B', Action::Prepend, "(SP)+,"},
    {Match::Prefix, "PUSHD", "MOVE", 'B', Action::Append, ",-(RD)"},
    {Match::Prefix, "PUSHM", "MOVEM", 'B', Action::Movem, ",-(SP)"},
    {Match::Prefix, "PUSH", "MOVE", 'B', Action::Append, ",-(SP)"},
    {Match::Prefix, "ROLC", "ROLC", 'B'},
    {Match::Prefix, "ROL", "ROLC", 'B'},
    {Match::Prefix, "RORC", "RORC", 'B'},
    {Match::Prefix, "ROR", "RORC", 'B'},
    {Match::Exact, "SETC", "BITSET", 'X', Action::Fixed, "#0,SR,SR"},
    {Match::Exact, "SETE", "BITSET", 'X', Action::Fixed, "#18,SR,SR"},
    {Match::Exact, "SETS", "BITSET", 'X', Action::Fixed, "#1F,SR,SR"},
    {Match::Exact, "SETV", "BITSET", 'X', Action::Fixed, "#1,SR,SR"},
    {Match::Prefix, "SET", "SETcc", 'B', Action::Set},
    {Match::Prefix, "SUBC", "SUBC", 'B'},
    {Match::Prefix, "SUB", "SUB", 'B'},
    {Match::Prefix, "SWAP", "SWAP", 'B'},
    {Match::Prefix, "TAS.B", "TAS", 'B'},
    {Match::Prefix, "TAS", "TAS", 'B'},
    {Match::Prefix, "TST", "TST", 'B'},
    {Match::Exact, "WAIT", "", 0, Action::Wait},
};
// clang-format on

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// "#1," in front of ".L R1" goes after the suffix: ".L #1,R1".
std::string prepend(const std::string& text, const std::string& front) {
  const std::string t = cpu68_AsmCollapse(text);
  // A lone "." (a typo) stays in front so that the size check reports it.
  if (!t.empty() && t[0] == '.') return t.substr(0, 2) + " " + front + cpu68_AsmCollapse(t.size() > 2 ? t.substr(2) : "");
  return front + t;
}

std::string perform(const Row& row, const std::string& line) {
  const size_t from = row.OperandFrom >= 0 ? static_cast<size_t>(row.OperandFrom) : std::strlen(row.Text);
  const std::string text = line.size() > from ? line.substr(from) : "";
  switch (row.Do) {
    case Action::Map:
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix), text, row.SrAllowed);
    case Action::Prepend:
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix), prepend(text, row.Arg), row.SrAllowed);
    case Action::Append:
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix), cpu68_AsmCollapse(text) + row.Arg, row.SrAllowed);
    case Action::Fixed:
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix), row.Arg, false);
    case Action::Modulo: {
      const std::string t = cpu68_AsmCollapse(text);
      const size_t comma = cpu68_AsmFindComma(t);
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix), comma == 0 ? t : t + t.substr(comma - 1), false);
    }
    case Action::Movem: {
      std::string t = cpu68_AsmCollapse(text);
      const std::string arg = row.Arg;
      if (!arg.empty() && arg[0] == ',') t += arg;
      if (!arg.empty() && arg[0] != ',') t = prepend(t, arg);
      const bool toMemory = t.find(">,") != std::string::npos;
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix, toMemory ? 1 : 0), t, false);
    }
    case Action::Branch:
      return cpu68_AsmConditionBranch(line, cpu68_AsmMapRow("Bcc", 'B')->Command, false);
    case Action::Counter:
      return cpu68_AsmConditionBranch(line, cpu68_AsmMapRow("DBcc", 'B')->Command, true);
    case Action::Set:
      return cpu68_AsmConditionDestination(text, cpu68_AsmMapRow("SETcc", 'B')->Command);
    case Action::Cop:
      return cpu68_AsmCop(text);
    case Action::Link:
      return cpu68_AsmLink(text);
    case Action::Unlink:
      return cpu68_AsmUnlink(text);
    case Action::Wait: {
      const int64_t at = static_cast<int64_t>(cpu_Monitor_SetAdr);
      mmu_SetByte(at, static_cast<uint64_t>(cpu68_AsmMapRow("Bcc", 'B')->Command), true);
      mmu_SetByte(at + 1, 0x00, true);
      mmu_SetByte(at + 2, 0xFD, true);
      return "";
    }
    case Action::Floating:
      return cpu68_AsmFloating(line);
  }
  return asm_msg::UnknownMnemonic;
}

}  // namespace

std::string cpu68_AsmMnemonic(const std::string& line) {
  for (const Row& row : kRows) {
    const bool match = row.How == Match::Exact ? line == row.Text : startsWith(line, row.Text);
    if (match) return perform(row, line);
  }
  return asm_msg::UnknownMnemonic;
}
