// The COP instruction and the dispatcher: privilege, the command byte, the
// unknown-command path, and the names the assembler and disassembler read.
#include "assembler/assembler.h"
#include "assembler/disassembler.h"
#include "cop_fixture.h"
#include "coprocessor/commands.h"
#include "cpu/coprocessor_names.h"
#include "utilities/hex.h"

#include <set>

namespace {

class Dispatcher : public CopTest {
 protected:
  // The PC an exception frame will return to: SP + 8 after the exception.
  static int64_t stacked_pc() { return static_cast<int64_t>(get64(get(REG_SP) + 8)); }
};

TEST_F(Dispatcher, EveryNumberWithoutAServiceIsAnIllegalInstructionPastItsCommandByte) {
  // Unnamed numbers, the reserved slots,
  // the named-only FSFileInfo and everything above it.
  for (int n : {0x07, 0x20, 0x24, 0x27, 0x30, 0x33, 0x37, 0x9F, 0xA0, 0xFF}) {
    set(REG_SP, kSupervisorStack);
    set(REG_SR, SR_S);
    log_capture_begin();
    cop(n);
    const std::string log = log_captured();
    char expected[64];
    std::snprintf(expected, sizeof expected, "cpu68_Coprocessor: Unknown command #%02X.", n);
    EXPECT_NE(log.find(expected), std::string::npos) << n << ": " << log;
    EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION)) << n;
    EXPECT_EQ(stacked_pc(), kCode + 3) << n;
  }
}

TEST_F(Dispatcher, CopInUserModeIsAPrivilegeViolationAndReadsNoCommandByte) {
  set(REG_SR, 0);
  log_capture_begin();
  cop(0x24);
  const std::string log = log_captured();
  EXPECT_TRUE(raised(CPU68_PRIVILEGE_VIOLATION));
  EXPECT_EQ(log.find("Unknown command"), std::string::npos);
  EXPECT_EQ(stacked_pc(), kCode + 2);
}

TEST_F(Dispatcher, AnUnreadableCommandByteRaisesTheMemoryError) {
  // The command byte is the first byte past user memory.
  const int64_t at = 0x3FFFFFE;
  put(at, {0x01, 0x01});
  set(REG_PC, at);
  step();
  EXPECT_EQ(get(REG_EXCEPTION), CPU68_ADDRESS_ERROR);
  EXPECT_EQ(stacked_pc(), at + 3);
}

TEST_F(Dispatcher, AServiceContinuesAfterItsCommandByte) {
  cop(0x02, 'A');  // WriteText
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(get(REG_PC), kCode + 3);
}

TEST_F(Dispatcher, ATableRowCanBeAddedAndReplaced) {
  static int calls = 0;
  const cop_Command rows[] = {{0x24, "Test", [](int) -> int64_t { return ++calls; }, cop_FlagsCharacter}};
  cop_OverrideCommands(rows);
  cop(0x24);
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(flags(), "nzvc");
  EXPECT_EQ(cop_FindCommand(0x25), nullptr);
}

TEST_F(Dispatcher, NamesAreIllegalBeforeInitAndListAndAssembleAfter) {
  cop_ResetCoprocessor();
  for (const std::string& name : cpu68_CoprocessorNames) EXPECT_EQ(name, "Illegal");
  cpu68_InitCoprocessor();
  const struct {
    int Number;
    const char* Listed;
  } cases[] = {{0x00, "COP      #00 (Monitor)"},
               {0x05, "COP      #05 (Assemble)"},
               {0x23, "COP      #23 (PutSlot#3)"},
               {0x32, "COP      #32 (GetSlot#2)"},
               {0x9F, "COP      #9F (FSFileInfo)"},
               {0x40, "COP      #40 ((Illegal))"}};
  for (const auto& c : cases) {
    put(kCode, {0x01, 0x01, c.Number});
    cpu68_DisasmLine(kCode, 80);
    EXPECT_EQ(cpu68_Disasm.Text, c.Listed) << c.Number;
    if (c.Number == 0x40) continue;  // "(Illegal)" names no command
    put(kCode, {0xFF, 0xFF, 0xFF});
    const std::string name = cpu68_CoprocessorNames[c.Number];
    EXPECT_EQ(cpu68_Assemble("1000:COP " + name), "") << name;
    EXPECT_EQ(byte_at(kCode + 2), c.Number) << name;
  }
}

TEST_F(Dispatcher, EveryRowIsBoundNamedAndListedUnderItsName) {
  std::set<int> numbers;
  for (const cop_Group& group : cop_Groups()) {
    for (const cop_Command& row : group.Rows) {
      numbers.insert(row.Number);
      EXPECT_EQ(cpu68_CoprocessorNames[row.Number], row.Name) << row.Number;
      const cop_Command* bound = cop_FindCommand(row.Number);
      EXPECT_EQ(bound ? bound->Service : nullptr, row.Service) << row.Name;
      if (row.Service) {
        EXPECT_STRNE(row.Does, "") << row.Name;
      }
      put(kCode, {0x01, 0x01, row.Number});
      cpu68_DisasmLine(kCode, 80);
      EXPECT_EQ(cpu68_Disasm.Text, "COP      #" + hexstring2(row.Number) + " (" + row.Name + ")");
      if (row.Service) continue;
      // A reserved number raises Illegal Instruction.
      set(REG_SP, kSupervisorStack);
      set(REG_SR, SR_S);
      cop(row.Number);
      EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION)) << row.Name;
    }
  }
  // No name without a row.
  for (int n = 0; n < 256; ++n) {
    const std::string expected = numbers.count(n) ? cpu68_CoprocessorNames[n] : cpu68_UnnamedCoprocessorCommand;
    EXPECT_EQ(cpu68_CoprocessorNames[n], expected) << n;
  }
}

TEST_F(Dispatcher, BindingANumberTwiceOrOutOfRangeFailsAndKeepsTheTable) {
  const cop_Command first[] = {{0x02, "One", [](int) -> int64_t { return 0; }}};
  const cop_Command again[] = {{0x02, "Two", [](int) -> int64_t { return 0; }}};
  const cop_Command outside[] = {{0x100, "Big", [](int) -> int64_t { return 0; }}};
  const cop_Group twice[] = {{"a", first}, {"b", again}};
  const cop_Group wide[] = {{"a", outside}};
  const cop_Group once[] = {{"a", first}};
  const cop_Service write_text = cop_FindCommand(0x02)->Service;
  EXPECT_EQ(cop_BuildTable(twice), "command #02 bound twice: One and Two");
  EXPECT_EQ(cop_BuildTable(wide), "command Big: no number 256");
  EXPECT_EQ(cop_FindCommand(0x02)->Service, write_text);
  EXPECT_EQ(cpu68_CoprocessorNames[0x02], "WriteText");
  EXPECT_EQ(cop_BuildTable(once), "");
  EXPECT_EQ(cpu68_CoprocessorNames[0x02], "One");
  EXPECT_EQ(cop_FindCommand(0x00), nullptr);
  EXPECT_TRUE(cpu68_InitCoprocessor());
}

}  // namespace
