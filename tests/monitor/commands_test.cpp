// The rows of the monitor's command characters and the interpreter that
// dispatches through them.
#include <set>
#include <string>

#include "monitor/commands.h"
#include "monitor_fixture.h"
#include "utilities/hex.h"
#include "utilities/textops.h"

namespace {

TEST(MonitorCommands, EachCharacterHasOneRowAndEveryRowSaysWhatItDoes) {
  std::set<char> seen;
  for (const cpu_MonitorCommand& row : cpu_MonitorCommands()) {
    ASSERT_FALSE(row.Characters.empty());
    EXPECT_FALSE(row.Help.empty()) << row.Characters;
    // A row without a routine only makes sense when the number stays for the next command.
    EXPECT_TRUE(row.Routine || row.KeepsNumber) << row.Characters;
    for (char c : row.Characters) {
      EXPECT_TRUE(seen.insert(c).second) << "bound twice: " << int(c);
      // Digits build numbers and the interpreter upper-cases before it looks a character up.
      EXPECT_LT(hexdigitvalue(static_cast<uint8_t>(c)), 0) << c;
      EXPECT_FALSE(c >= 'a' && c <= 'z') << c;
      EXPECT_EQ(cpu_MonitorFindCommand(static_cast<uint8_t>(c)), &row) << int(c);
    }
  }
}

class MonitorDispatch : public MonitorTest {};

TEST_F(MonitorDispatch, EveryCharacterWithoutARowIsIllegalInEitherCase) {
  // Run only what is safe without a program or dialogs: the characters without a row.
  for (int c = 1; c < 256; ++c) {
    if (hexdigitvalue(static_cast<uint8_t>(c)) >= 0) continue;
    Text upper = textupper(Text{{static_cast<uint8_t>(c)}});
    if (!upper.Elements.empty() && cpu_MonitorFindCommand(upper.Elements[0])) continue;
    const std::string out = run(std::string(1, static_cast<char>(c)));
    EXPECT_NE(out.find("*** Error: Illegal character"), std::string::npos) << c << ": " << out;
  }
}

TEST_F(MonitorDispatch, IgnoredCharactersKeepTheNumberInEitherCase) {
  for (const cpu_MonitorCommand& row : cpu_MonitorCommands()) {
    if (row.Routine) continue;
    for (char c : row.Characters) {
      for (char typed : {c, static_cast<char>(c - 'A' + 'a')}) {
        cpu_MonitorAdr = 0;
        // The line's end dumps the byte at the kept number and moves past it.
        const std::string out = run(std::string("12") + typed);
        EXPECT_EQ(cpu_MonitorAdr, 0x13) << typed << ": " << out;
        EXPECT_EQ(out.find("Illegal"), std::string::npos) << typed;
      }
    }
  }
}

}  // namespace
