// The recognition table of the line assembler. The plain mnemonics come from
// the opcode map and the aliases from their own table; this file keeps only
// the rows that add information (suffix forms of unsized commands, the
// condition families, the commands with their own operand syntax). Rows are
// tried longest text first and the first match decides, so ADDC wins over
// ADD and MOVEM over MOVE, and every other line beginning with "B" is a branch.
#include "assembler/asm_mnemonics.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/asm_aliases.h"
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
  Map,      // the command of the map row, operand text as typed
  Alias,    // an alias row, applied forwards
  Movem,    // to memory when the text has ">,", else from memory
  Branch,   // Bcc
  Counter,  // DBcc
  Set,      // SETcc
  Cop,      // COP with a number or a command name
  Link,
  Unlink,
  Wait,      // BRA.B to itself
  Floating,  // an FP name that no row matched
};

struct Row {
  Match How;
  std::string Text;      // what the line must equal or begin with
  const char* Mnemonic;  // the map row's mnemonic
  char Suffix;           // the map row's suffix letter; 'B' for sized commands
  Action Do = Action::Map;
  int OperandFrom = -1;  // where the operand text starts; -1: after Text
  const cpu68_Alias* Alias = nullptr;
};

// clang-format off
const Row kOwnRows[] = {
    {Match::Prefix, "COP", "COP", 0, Action::Cop},
    {Match::Prefix, "LINK", "LINK", 0, Action::Link},
    {Match::Prefix, "UNLINK", "UNLINK", 0, Action::Unlink},
    {Match::Prefix, "MOVEM", "MOVEM", 'B', Action::Movem},
    {Match::Prefix, "FPMOVEM", "FPMOVEM", 0, Action::Movem},
    {Match::Prefix, "FP", "", 0, Action::Floating},
    {Match::Prefix, "BITCHG.X", "BITCHG", 'X'},
    {Match::Prefix, "BITCHG", "BITCHG", 'X'},
    {Match::Prefix, "BITCLR.X", "BITCLR", 'X'},
    {Match::Prefix, "BITCLR", "BITCLR", 'X'},
    {Match::Prefix, "BITSET.X", "BITSET", 'X'},
    {Match::Prefix, "BITSET", "BITSET", 'X'},
    {Match::Prefix, "BITTST.X", "BITTST", 'X'},
    {Match::Prefix, "BITTST", "BITTST", 'X'},
    // BSWAP.W is SWAP.W: its operand text starts at ".W" so the suffix is read.
    {Match::Prefix, "BSWAP.W", "SWAP", 'B', Action::Map, 5},
    {Match::Prefix, "BSWAP.L", "BSWAP", 'L'},
    {Match::Prefix, "BSWAP.X", "BSWAP", 'X'},
    {Match::Prefix, "BSWAP", "BSWAP", 'X'},
    {Match::Prefix, "B", "", 0, Action::Branch, 0},
    {Match::Prefix, "DB", "", 0, Action::Counter, 0},
    {Match::Prefix, "EXTB.W", "EXTB", 'W'},
    {Match::Prefix, "EXTB.L", "EXTB", 'L'},
    {Match::Prefix, "EXTB.X", "EXTB", 'X'},
    {Match::Prefix, "EXTW.L", "EXTW", 'L'},
    {Match::Prefix, "EXTW.X", "EXTW", 'X'},
    {Match::Prefix, "EXTL.X", "EXTL", 'X'},
    {Match::Prefix, "JMP.X", "JMP", 'X'},
    {Match::Prefix, "JMP", "JMP", 'X'},
    {Match::Prefix, "JSR.X", "JSR", 'X'},
    {Match::Prefix, "JSR", "JSR", 'X'},
    {Match::Prefix, "LEA.X", "LEA", 'X'},
    {Match::Prefix, "LEA", "LEA", 'X'},
    {Match::Prefix, "SET", "SETcc", 'B', Action::Set},
    {Match::Prefix, "TAS.B", "TAS", 'B'},
    {Match::Prefix, "TAS", "TAS", 'B'},
    {Match::Exact, "WAIT", "", 0, Action::Wait},
};
// clang-format on

bool known(const std::vector<Row>& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.Text == text; });
}

// Own rows, then each alias (with the suffix form of an unsized base such as
// PEA.X), then every map mnemonic whose suffix is its size or absent; longest
// text first.
std::vector<Row> build_rows() {
  std::vector<Row> rows(std::begin(kOwnRows), std::end(kOwnRows));
  for (const cpu68_Alias& alias : cpu68_Aliases) {
    const cpu68_OpcodeInfo* base = cpu68_AsmMapRow(alias.Base, 0);
    const char suffix = base->Sized ? 'B' : base->Suffix;
    const Match how = alias.Rewrite == cpu68_AliasRewrite::Fixed ? Match::Exact : Match::Prefix;
    if (!base->Sized && base->Suffix != 0 && how == Match::Prefix)
      rows.push_back(
          {how, std::string(alias.Alias) + "." + base->Suffix, alias.Base, suffix, Action::Alias, -1, &alias});
    rows.push_back({how, alias.Alias, alias.Base, suffix, Action::Alias, -1, &alias});
  }
  for (const cpu68_OpcodeInfo& row : cpu68_OpcodeMap) {
    if (row.Presence == cpu68_Presence::None || row.Presence == cpu68_Presence::PrintedOnly) continue;
    if (row.Mnemonic[0] == 0 || (!row.Sized && row.Suffix != 0) || known(rows, row.Mnemonic)) continue;
    rows.push_back(
        {row.OperandCount == 0 ? Match::Exact : Match::Prefix, row.Mnemonic, row.Mnemonic, row.Sized ? 'B' : '\0'});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Text.size() > b.Text.size(); });
  return rows;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = build_rows();
  return table;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// MOVEM and FPMOVEM: the row with the list first when it goes to memory.
std::string encode_movem(const Row& row, const std::string& text, bool toMemory) {
  return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix, toMemory ? 1 : 0), text, false);
}

std::string perform(const Row& row, const std::string& line) {
  const size_t from = row.OperandFrom >= 0 ? static_cast<size_t>(row.OperandFrom) : row.Text.size();
  const std::string text = line.size() > from ? line.substr(from) : "";
  switch (row.Do) {
    case Action::Map:
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix), text, false);
    case Action::Alias: {
      const cpu68_Alias& alias = *row.Alias;
      if (alias.Rewrite == cpu68_AliasRewrite::Double && cpu68_AsmFindComma(cpu68_AsmCollapse(text)) != 0)
        return asm_msg::TooMuchParameter;
      const std::string rewritten = cpu68_AliasForwards(alias, text);
      // An alias of a list move names its direction: the operand it adds comes last when the list goes to memory.
      if (row.Mnemonic == std::string("MOVEM") || row.Mnemonic == std::string("FPMOVEM"))
        return encode_movem(row, rewritten, alias.Rewrite == cpu68_AliasRewrite::Append);
      return cpu68_AsmEncodeRow(*cpu68_AsmMapRow(row.Mnemonic, row.Suffix), rewritten, alias.SrAllowed);
    }
    case Action::Movem: {
      const std::string t = cpu68_AsmCollapse(text);
      return encode_movem(row, t, t.find(">,") != std::string::npos);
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
      return asm_msg::UnknownFloatingPoint;
  }
  return asm_msg::UnknownMnemonic;
}

}  // namespace

std::string cpu68_AsmMnemonic(const std::string& line) {
  for (const Row& row : rows()) {
    const bool match = row.How == Match::Exact ? line == row.Text : starts_with(line, row.Text);
    if (match) return perform(row, line);
  }
  return asm_msg::UnknownMnemonic;
}
