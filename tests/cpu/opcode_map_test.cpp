/*
 * Checks the table of 512 instruction rows against an independent list of filled command numbers
 * and hand-written samples, and checks that rows, bindings and handlers fit together. A row leads
 * to its handler through a binding, which holds up to four handlers, and a slot computed from the
 * command number. The dispatch table of core 0 is then compared with what the rows name. Apart
 * from that comparison, the tests read fixed data and execute no guest code.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cpu/bindings.h"
#include "cpu/cpu.h"
#include "cpu/opcode_map.h"

namespace {

// The handler-table fill of core 0, as ranges of command numbers.
const std::vector<std::pair<int, int>> kFilled = {
    {0x000, 0x01F}, {0x040, 0x040}, {0x042, 0x05F}, {0x080, 0x09F}, {0x0C0, 0x0C5}, {0x0C7, 0x0C9},
    {0x0CB, 0x0DF}, {0x100, 0x102}, {0x104, 0x10A}, {0x10D, 0x114}, {0x11F, 0x128}, {0x130, 0x139},
    {0x140, 0x146}, {0x160, 0x164}, {0x180, 0x183}, {0x188, 0x191}, {0x198, 0x19C}, {0x1A0, 0x1AB},
    {0x1B0, 0x1B6}};

// Both ends of a range belong to it, so a single number such as 0x040 is written as a range from
// itself to itself.
bool in_fill_list(int command) {
  for (auto [first, last] : kFilled)
    if (command >= first && command <= last) return true;
  return false;
}

TEST(OpcodeMap, RowsAreIndexedByCommandNumber) {
  for (int i = 0; i < 512; ++i) EXPECT_EQ(cpu68_OpcodeMap[i].Command, i);
}

TEST(OpcodeMap, FilledEntriesAreExactlyTheInstructions) {
  for (int i = 0; i < 512; ++i) {
    const auto& row = cpu68_Opcode(i);
    EXPECT_EQ(row.Filled, in_fill_list(i)) << std::hex << i;
    EXPECT_EQ(row.Filled, row.Presence == cpu68_Presence::Instruction) << std::hex << i;
    // These five are holes in the filled ranges that the map has to mark itself. 0x103 is a hole
    // as well but must not carry the mark.
    bool explicit_illegal = i == 0x41 || i == 0xC6 || i == 0xCA || i == 0x10B || i == 0x10C;
    EXPECT_EQ(row.ExplicitIllegal, explicit_illegal) << std::hex << i;
  }
}

// Rows that are instructions but that no family executes yet: they raise
// Illegal Instruction. Binding one takes it off this list.
const std::map<int, std::string> kNotExecutedYet = {};

// Null means either that the row has no binding or that its binding leaves this slot empty; the
// tests below tell the two apart where it matters.
cpu68_Handler bound_handler(const cpu68_OpcodeInfo& row) {
  return row.Binding != nullptr ? row.Binding->Handlers[cpu68_BindingSlot(row.Command)] : nullptr;
}

// Every executable row has exactly one handler, from a binding of its own
// mnemonic; the others have none, and the not-executed rows are listed.
TEST(OpcodeMap, EveryExecutableRowHasOneHandlerOfItsMnemonic) {
  for (const auto& row : cpu68_OpcodeMap) {
    // While the list of rows not yet executed is empty, this is the same as the row being an
    // instruction.
    const bool executable = row.Presence == cpu68_Presence::Instruction && !kNotExecutedYet.contains(row.Command);
    if (!executable) {
      EXPECT_EQ(row.Binding, nullptr) << std::hex << row.Command;
      continue;
    }
    // An assertion that ends the test, because the next lines read through the pointer.
    ASSERT_NE(row.Binding, nullptr) << std::hex << row.Command;
    EXPECT_STREQ(row.Binding->Mnemonic, row.Mnemonic) << std::hex << row.Command;
    EXPECT_NE(bound_handler(row), nullptr) << std::hex << row.Command;
  }
  // Guards the exception list itself: an entry must name a real instruction with the right
  // mnemonic, or it would hide a row for nothing.
  for (const auto& [command, mnemonic] : kNotExecutedYet) {
    EXPECT_EQ(cpu68_Opcode(command).Presence, cpu68_Presence::Instruction) << std::hex << command;
    EXPECT_EQ(cpu68_Opcode(command).Mnemonic, mnemonic) << std::hex << command;
  }
}

// A handler serves rows of one mnemonic only, and a binding offers no
// handler that no row reaches.
TEST(OpcodeMap, NoHandlerServesAnotherMnemonic) {
  std::map<cpu68_Handler, std::string> mnemonic_of;
  std::set<std::pair<const cpu68_Binding*, int>> reached;
  for (const auto& row : cpu68_OpcodeMap) {
    cpu68_Handler handler = bound_handler(row);
    if (handler == nullptr) continue;
    reached.insert({row.Binding, cpu68_BindingSlot(row.Command)});
    // The first row to use a handler fixes its mnemonic. For later rows emplace changes nothing
    // and returns the stored entry, so one handler may serve several rows of the same name but not
    // of two names.
    auto [it, fresh] = mnemonic_of.emplace(handler, row.Mnemonic);
    EXPECT_TRUE(fresh || it->second == row.Mnemonic) << std::hex << row.Command << " " << it->second;
  }
  // For each binding that some row uses, all four slots are looked at, and a handler in a slot no
  // row leads to fails.
  for (const auto& [binding, slot] : reached)
    for (int s = 0; s < 4; ++s)
      if (binding->Handlers[s] != nullptr) {
        EXPECT_TRUE(reached.contains({binding, s})) << binding->Mnemonic << " " << s;
      }
}

// Core 0's table holds what the rows name.
TEST(OpcodeMap, Core0TableIsBuiltFromTheRows) {
  cpu68_ResetForTests();
  for (const auto& row : cpu68_OpcodeMap) {
    cpu68_Handler handler = bound_handler(row);
    if (!row.Filled) continue;
    // A filled row without a handler must be answered by the illegal-instruction handler, never by
    // an empty entry.
    const cpu68_Handler expected = handler != nullptr ? handler : cpu68_IllegalInstruction;
    EXPECT_EQ(cpu68_HandlerTable[0][row.Command], expected) << std::hex << row.Command;
  }
}

TEST(OpcodeMap, OperationsAbove31HaveNoInstruction) {
  for (int b = 0; b < 256; ++b)
    if ((b & 63) >= 32) {
      EXPECT_EQ(cpu68_Opcode(b).Presence, cpu68_Presence::None) << std::hex << b;
    }
}

// The size letter cannot be computed from the top two bits alone: 0x07 is BITCHG.X and 0x51 is
// EXTL.X, though MOVE at 0x13 and 0x53 is B and W. A suffix of 0 means the instruction has no
// size.
TEST(OpcodeMap, MnemonicsAndSuffixes) {
  struct Case { int command; const char* mnemonic; char suffix; int operands; };
  const Case cases[] = {
      {0x00, "NOP", 0, 0},      {0x40, "LEA", 'X', 2},    {0x80, "JSR", 'X', 1},     {0xC0, "JMP", 'X', 1},
      {0x81, "BSWAP", 'L', 1},  {0x93, "MOVE", 'L', 2},   {0xD3, "MOVE", 'X', 2},    {0x02, "ADD", 'B', 2},
      {0x46, "Bcc", 'W', 2},    {0x0A, "DBcc", 'B', 2},   {0x0F, "SETcc", 'B', 2},   {0x4F, "EXTB", 'W', 1},
      {0x11, "TAS", 'B', 1},    {0x51, "EXTL", 'X', 1},   {0x91, "EXTW", 'L', 1},    {0x07, "BITCHG", 'X', 3},
      {0xC7, "BITTST", 'X', 2}, {0x54, "MOVEM", 'W', 2},  {0x0B, "DIVS", 'B', 3},    {0x100, "TRAP", 0, 1},
      {0x103, "ILLEGAL", 0, 0}, {0x105, "LINK", 0, 2},    {0x10A, "RTR", 0, 0},      {0x113, "MMUALLOC", 0, 3},
      {0x135, "GPUCRSR", 0, 0}, {0x164, "CORESR", 0, 2},  {0x183, "FPMOVEM", 0, 2},  {0x1AB, "FPATANH", 0, 2},
      {0x1B6, "FPLOG10", 0, 2},
  };
  for (const auto& c : cases) {
    const auto& row = cpu68_Opcode(c.command);
    EXPECT_STREQ(row.Mnemonic, c.mnemonic) << std::hex << c.command;
    EXPECT_EQ(row.Suffix, c.suffix) << std::hex << c.command;
    EXPECT_EQ(row.OperandCount, c.operands) << std::hex << c.command;
  }
}

TEST(OpcodeMap, FieldOrderOfSpecialForms) {
  // A store of registers puts the mask first; a load puts it after the operand.
  EXPECT_EQ(cpu68_Opcode(0x94).Operands[0].Field, cpu68_Field::RegisterList);
  EXPECT_EQ(cpu68_Opcode(0x95).Operands[1].Field, cpu68_Field::RegisterList);
  EXPECT_EQ(cpu68_Opcode(0x182).Operands[0].Field, cpu68_Field::FPRegisterList);
  EXPECT_EQ(cpu68_Opcode(0x183).Operands[1].Field, cpu68_Field::FPRegisterList);
  // 0x86 is the long form of Bcc, so its displacement takes four bytes.
  EXPECT_EQ(cpu68_Opcode(0x86).Operands[1].Field, cpu68_Field::Displacement);
  EXPECT_EQ(cpu68_SizeBytes(cpu68_Opcode(0x86).Operands[1].Size), 4);
  EXPECT_EQ(cpu68_Opcode(0x17).Operands[2].Field, cpu68_Field::OptionalDestination);
}

TEST(OpcodeMap, SrMarksAndPrivilege) {
  // Added to 0x80, these are the long forms of AND, CLR, CMP, EOR, EXG, MOVE, OR and TST, which
  // accept SR as an operand. The second list holds ADD, ADDC, NEG, SUB and SUBC, which do not.
  for (int op : {4, 8, 9, 13, 14, 19, 25, 31}) EXPECT_TRUE(cpu68_Opcode(0x80 + op).SrAllowed) << op;
  for (int op : {2, 3, 24, 28, 29}) EXPECT_FALSE(cpu68_Opcode(0x80 + op).SrAllowed) << op;
  for (int c : {0x101, 0x102, 0x104, 0x108, 0x110, 0x111, 0x112, 0x113, 0x114, 0x160, 0x161, 0x162, 0x163, 0x164})
    EXPECT_TRUE(cpu68_Opcode(c).Privileged) << std::hex << c;
  // SUSPEND and RTR have to stay usable in user mode.
  EXPECT_FALSE(cpu68_Opcode(0x128).Privileged);
  EXPECT_FALSE(cpu68_Opcode(0x10A).Privileged);
}

TEST(OpcodeMap, FindCommand) {
  // The suffix is part of the key, since MOVE alone has four rows; 0 asks for an instruction
  // without a size, and -1 reports that no row fits.
  EXPECT_EQ(cpu68_FindCommand("MOVE", 'W'), 0x53);
  EXPECT_EQ(cpu68_FindCommand("RTS", 0), 0x107);
  EXPECT_EQ(cpu68_FindCommand("FPSQRT", 0), 0x1B0);
  EXPECT_EQ(cpu68_FindCommand("XYZ", 0), -1);
}

}  // namespace
