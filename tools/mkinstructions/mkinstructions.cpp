// mkinstructions: writes the manual's instruction-set table (Markdown) from
// the opcode map, so the manual cannot say anything the map does not.
//
//   mkinstructions OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "assembler/asm_aliases.h"
#include "cpu/opcode_map.h"

namespace {

// The mask keeps only the low byte, so an extended number such as 0x1A3 prints as its second byte,
// A3.
std::string hex2(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// There is no default label, so an enumerator without a case falls through to the empty string at
// the end and leaves its table cell blank.
const char* family_name(cpu68_Family f) {
  switch (f) {
    case cpu68_Family::None: return "";
    case cpu68_Family::Control: return "control";
    case cpu68_Family::Move: return "move";
    case cpu68_Family::Arithmetic: return "arithmetic";
    case cpu68_Family::Logic: return "logic";
    case cpu68_Family::Branch: return "branch";
    case cpu68_Family::Subroutine: return "subroutine";
    case cpu68_Family::MoveMultiple: return "move multiple";
    case cpu68_Family::Exception: return "exception";
    case cpu68_Family::Coprocessor: return "coprocessor";
    case cpu68_Family::MulDiv: return "multiply, divide";
    case cpu68_Family::Shift: return "shift, rotate";
    case cpu68_Family::Bit: return "bit";
    case cpu68_Family::FloatingPoint: return "floating point";
    case cpu68_Family::Block: return "block";
    case cpu68_Family::MemoryManager: return "memory manager";
    case cpu68_Family::Clock: return "clock, random";
    case cpu68_Family::Graphics: return "graphics";
    case cpu68_Family::MultiCore: return "cores";
  }
  return "";
}

// One operand as the legend writes it; sized rows leave out the size, since
// every operand then has the instruction's size.
std::string operand_text(const cpu68_OpcodeInfo& row, const cpu68_OperandInfo& o) {
  // An unsized row gets the operand's own size letter, as in S.B, while a sized row gives plain S.
  std::string size = row.Sized ? "" : std::string(".") + cpu68_SizeLetter(o.Size);
  switch (o.Field) {
    case cpu68_Field::None: return "";
    case cpu68_Field::Source: return "S" + size;
    case cpu68_Field::Destination: return "D" + size;
    case cpu68_Field::Control: return "C" + size;
    case cpu68_Field::OptionalDestination: return "[D" + size + "]";
    case cpu68_Field::RegisterList: return "<list>";
    case cpu68_Field::FPRegisterList: return "<FP list>";
    // A condition is part of the mnemonic, not of the operand list, so it yields an empty text
    // that operands() skips.
    case cpu68_Field::Condition: return "";
    case cpu68_Field::CounterCondition: return "Rn";
    case cpu68_Field::Displacement: return "target";
    case cpu68_Field::TrapNumber: return "#n";
    case cpu68_Field::CopCommand: return "#hh";
    case cpu68_Field::Constant16: return "#hhhh";
    case cpu68_Field::LinkRegisters: return "Rs,Rf";
  }
  return "";
}

std::string operands(const cpu68_OpcodeInfo& row) {
  std::string out;
  for (int i = 0; i < row.OperandCount; ++i) {
    std::string t = operand_text(row, row.Operands[i]);
    // Skipping before the comma is added keeps an empty operand from leaving a stray comma: an
    // empty text followed by a target gives just "target".
    if (t.empty()) continue;
    if (!out.empty()) out += ',';
    out += t;
  }
  return out;
}

std::string mnemonic(const cpu68_OpcodeInfo& row) {
  std::string m = row.Mnemonic;
  // Suffix may be null, which means the mnemonic stands alone.
  if (row.Suffix) m += std::string(".") + row.Suffix;
  return m;
}

// Collects the remarks in a fixed order, for example "SR, privileged". The first-level cells put
// them in brackets and the extended table gives them a column of their own, so this returns
// neither brackets nor a placeholder when there are none.
std::string marks(const cpu68_OpcodeInfo& row) {
  std::string out;
  auto add = [&](const char* m) {
    if (!out.empty()) out += ", ";
    out += m;
  };
  if (row.SrAllowed) add("SR");
  if (row.Privileged) add("privileged");
  if (row.Encoder == cpu68_Encoder::TwoOptParam) add("one operand stands for both");
  if (row.Presence == cpu68_Presence::NoHandler) add("always Illegal Instruction");
  return out;
}

// A first-level cell: the command byte, the instruction, its operands.
std::string cell(int command) {
  const cpu68_OpcodeInfo& row = cpu68_Opcode(command);
  // Tested before the row's presence, so the prefix byte gets its own wording whatever the map
  // holds for it.
  if (command == 0x01) return "`01` prefix of the extended commands";
  if (row.Presence == cpu68_Presence::None) return "`" + hex2(command) + "` -";
  std::string form = mnemonic(row);
  std::string o = operands(row);
  if (!o.empty()) form += " " + o;
  std::string t = "`" + hex2(command) + "` `" + form + "`";
  // Returns before marks() is asked, so a printed-only instruction carries this one remark and no
  // others.
  if (row.Presence == cpu68_Presence::PrintedOnly) return t + " (printed only: Illegal Instruction)";
  std::string m = marks(row);
  if (!m.empty()) t += " (" + m + ")";
  return t;
}

// Builds the introduction and both instruction tables as one string. The first table is laid out
// by position, so empty slots must still produce a cell; the second is a list, so absent numbers
// are simply left out.
std::string table() {
  std::ostringstream md;
  md << "# The 68QV64 instruction set\n\n"
        "This file is made by `tools/mkinstructions` from the opcode map, the one\n"
        "description of the instruction set in qv64 (`src/cpu/opcode_map.cpp`); a\n"
        "test fails when the two disagree, so change the map and copy the built\n"
        "`build/release/docs/instructions.md` here. How to write each operand is in\n"
        "[assembler.md](assembler.md); the aliases (INC, PUSH, POP, MODS, ...) are\n"
        "at the end.\n\n"
        "Legend: S source, D destination, C control (an address: no register, no\n"
        "immediate), [D] a destination that may be VOID (the result is dropped);\n"
        "a size after an operand (S.B) is the size in which an immediate is\n"
        "written; without one the operand has the instruction's size. `cc` in a\n"
        "mnemonic stands for a condition, Rn for the counter register of DBcc,\n"
        "target for a branch target (an absolute hexadecimal address in text).\n"
        "SR: the status register (SR) may be the destination at sizes L and X\n"
        "(CCR at B and W is allowed everywhere). Privileged: Privilege Violation\n"
        "in user mode.\n\n"
        "## First-level commands\n\n"
        "The command byte is the operation (bits 5..0) plus the size code (bits\n"
        "7..6: B 00, W 40, L 80, X C0). Operations 20 to 3F are not assigned:\n"
        "every such byte raises Illegal Instruction and lists as `???`.\n\n"
        "| Op | Size B | Size W | Size L | Size X |\n"
        "|---|---|---|---|---|\n";
  // Only 32 rows are needed because operations 20 to 3F are unassigned. The size code sits in bits
  // 7..6, so adding s * 64 steps through the sizes: operation 05 fills its row with 05, 45, 85 and
  // C5.
  for (int op = 0; op < 32; ++op) {
    md << "| " << hex2(op);
    for (int s = 0; s < 4; ++s) md << " | " << cell(op + s * 64);
    md << " |\n";
  }
  // The leading newline leaves an empty line after the last row, which ends the Markdown table
  // before the heading.
  md << "\n## Extended commands\n\n"
        "Written as the byte 01 and a second command byte. Numbers not listed\n"
        "are not instructions: they raise Illegal Instruction and list as `???`.\n\n"
        "| Bytes | Mnemonic | Operands | Family | Notes |\n"
        "|---|---|---|---|---|\n";
  // Extended commands are numbered 0x100 to 0x1FF in the map: the prefix byte 01 above the second
  // command byte.
  for (int n = 0x100; n < 0x200; ++n) {
    const cpu68_OpcodeInfo& row = cpu68_Opcode(n);
    // A row with an empty mnemonic is passed over like an absent one; the presence test comes
    // first, so the mnemonic of an absent row is not read.
    if (row.Presence == cpu68_Presence::None || row.Mnemonic[0] == 0) continue;
    std::string o = operands(row);
    // The backticks are added only around a text that exists, since an empty pair would show up as
    // literal characters in Markdown.
    md << "| `01 " << hex2(n) << "` | " << mnemonic(row) << " | " << (o.empty() ? "" : "`" + o + "`") << " | "
       << family_name(row.Family) << " | " << marks(row) << " |\n";
  }
  return md.str();
}

// An alias and what it stands for, with "ops" for the operands typed.
std::pair<std::string, std::string> alias_forms(const cpu68_Alias& a) {
  // Copied into strings so that the additions below join text. With alias A, base B and operand o,
  // Prepend gives "A ops" for "B o,ops", Append gives "B ops,o", and Fixed takes no typed operands
  // at all.
  std::string alias = a.Alias, base = a.Base, operand = a.Operand;
  switch (a.Rewrite) {
    case cpu68_AliasRewrite::Rename: return {alias + " ops", base + " ops"};
    case cpu68_AliasRewrite::Prepend: return {alias + " ops", base + " " + operand + ",ops"};
    case cpu68_AliasRewrite::Append: return {alias + " ops", base + " ops," + operand};
    case cpu68_AliasRewrite::Fixed: return {alias, base + " " + operand};
    // The last two rewrites name the operands s and d instead of ops, because they must show which
    // one is used twice.
    case cpu68_AliasRewrite::RepeatSecond: return {alias + " s,d", base + " s,d,d"};
    case cpu68_AliasRewrite::Double: return {alias + " s", base + " s,s"};
  }
  return {alias, base};
}

std::string aliases() {
  std::ostringstream md;
  md << "\n## Aliases\n\n"
        "Other names for the same encodings, from the assembler's alias table. A\n"
        "size suffix goes after the alias as after the base (`PUSH.L R1`). Printed\n"
        "back: the disassembler shows the alias when the operands fit it.\n\n"
        "| Alias | Stands for | Printed back |\n"
        "|---|---|---|\n";
  // Rows follow the order of the alias table, so reordering that table changes the manual's text
  // too.
  for (const auto& a : cpu68_Aliases) {
    auto [alias, base] = alias_forms(a);
    md << "| `" << alias << "` | `" << base << "` | " << (a.Printed ? "yes" : "no") << " |\n";
  }
  return md.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkinstructions OUTPUT\n");
    return 2;
  }
  // Binary mode stops newline translation, so the output has the same bytes on every host.
  std::ofstream out(argv[1], std::ios::binary);
  out << table() << aliases();
  // This one check also covers a failed open: the stream then ignores the writes and is still in
  // its failed state here.
  if (!out.flush()) {
    std::fprintf(stderr, "mkinstructions: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
