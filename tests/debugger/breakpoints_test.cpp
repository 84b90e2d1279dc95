#include <thread>

#include "events/events.h"
#include "events/pending.h"
#include "machine.h"

namespace {

// main: R1 counts up from 0 while R2 counts down from 5; each round calls
// sub, which stores R1 at (R8) and calls sub2, which reads it back into R3.
class Breakpoints : public Machine {
 protected:
  int64_t loop = 0, after_call = 0, sub2 = 0, sub_return = 0;

  void SetUp() override {
    Machine::SetUp();
    auto main = assemble(kCode, {"MOVE.L #0,R1", "MOVE.L #5,R2", "ADD.L #1,R1", "JSR 2000", "SUB.L #1,R2",
                                 "BNE 1000", "STOP"});
    // The branch back goes to the ADD: assemble it again with the real target.
    loop = main[2];
    after_call = main[4];
    assemble(main[5], {"BNE " + hexstringmin(loop)});
    auto sub = assemble(0x2000, {"MOVE.L R1,(R8)", "JSR 2100", "RTS"});
    sub_return = sub[2];
    sub2 = assemble(0x2100, {"MOVE.L (R8),R3", "RTS"})[0];
    set(8, kData);
    set(REG_PC, kCode);
  }

  // Continues until the program ends; R1 and R2 at every stop on the way.
  std::vector<std::pair<int64_t, int64_t>> stops() {
    std::vector<std::pair<int64_t, int64_t>> seen;
    for (int guard = 0; guard < 50; ++guard) {
      dbg_Stop s = dbg_Continue();
      if (s.Reason != dbg_Reason::Breakpoint) {
        EXPECT_EQ(s.Reason, dbg_Reason::Ended) << dbg_DescribeStop(s);
        break;
      }
      EXPECT_EQ(s.Pc, loop);
      seen.emplace_back(get(1) + 1, get(2));  // the ADD has not run yet
    }
    return seen;
  }
};

using Rounds = std::vector<std::pair<int64_t, int64_t>>;  // R1 after the ADD, R2

TEST_F(Breakpoints, KindsStopWhereAndWhenTheyShould) {
  const struct Case {
    const char* what;
    std::string condition;
    int64_t hits;
    bool temporary;
    Rounds expected;
  } cases[] = {
      {"plain", "", 0, false, {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}},
      {"register condition", "R1 = 2", 0, false, {{3, 3}}},
      {"calculator order, left to right", "R1*2+1 = 7", 0, false, {{4, 2}}},
      {"unsigned comparison", "R2 < 3", 0, false, {{4, 2}, {5, 1}}},
      {"memory condition", "[4000].L = 2", 0, false, {{3, 3}}},
      {"memory byte, not equal", "[4003].B <> FF", 0, false, {{2, 4}, {3, 3}, {4, 2}, {5, 1}}},
      {"hit count", "", 4, false, {{4, 2}, {5, 1}}},
      {"hit count counts only where the condition holds", "R2 <= 4", 2, false, {{3, 3}, {4, 2}, {5, 1}}},
      {"temporary", "", 0, true, {{1, 5}}},
      {"condition never holds", "PC = 0", 0, false, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    dbg_Breakpoint b;
    b.Address = loop;
    b.Condition = c.condition;
    b.HitCount = c.hits;
    b.Temporary = c.temporary;
    std::string error;
    ASSERT_NE(dbg_SetBreakpoint(b, error), 0) << c.what << ": " << error;
    EXPECT_EQ(stops(), c.expected) << c.what;
    EXPECT_EQ(get(1), 5) << c.what << ": the program ran to its end";
    EXPECT_TRUE(dbg_TakeOutput().empty()) << c.what;
  }
}

TEST_F(Breakpoints, LogMessageLogsInsteadOfStopping) {
  dbg_Breakpoint b;
  b.Address = sub2;
  b.Log = "R1={R1} mem={[4000].L} SP-ish={SP-SP}!";
  b.Condition = "R1 <> 3";
  std::string error;
  const int id = dbg_SetBreakpoint(b, error);
  ASSERT_NE(id, 0) << error;
  EXPECT_EQ(dbg_Continue().Reason, dbg_Reason::Ended);
  EXPECT_EQ(dbg_TakeOutput(), (std::vector<std::string>{"R1=$1 mem=$1 SP-ish=$0!", "R1=$2 mem=$2 SP-ish=$0!",
                                                        "R1=$4 mem=$4 SP-ish=$0!", "R1=$5 mem=$5 SP-ish=$0!"}));
  EXPECT_EQ(dbg_BreakpointHits(id), 4);
  EXPECT_TRUE(dbg_TakeOutput().empty());
}

TEST_F(Breakpoints, SeveralAtOneAddressAndClearing) {
  const int first = breakpoint(sub2);
  const int second = breakpoint(after_call, "R1 = 2");
  dbg_Stop s = dbg_Continue();
  EXPECT_EQ(s.Reason, dbg_Reason::Breakpoint);
  EXPECT_EQ(s.Id, first);
  EXPECT_EQ(s.Pc, sub2);
  EXPECT_EQ(dbg_DescribeStop(s), "breakpoint " + std::to_string(first) + " at $" + hexstringmin(sub2));
  EXPECT_TRUE(dbg_ClearBreakpoint(first));
  EXPECT_FALSE(dbg_ClearBreakpoint(first));
  s = dbg_Continue();
  EXPECT_EQ(s.Id, second);
  EXPECT_EQ(get(1), 2);
  EXPECT_TRUE(dbg_ClearBreakpoint(second));
  // Nothing set: the run loop's bits are clear again, so nothing is paid.
  EXPECT_FALSE(cpu68_PendingBits.load() & (CPU68_PENDING_DEBUG | CPU68_PENDING_BREAKPOINTS));
  EXPECT_EQ(dbg_Continue().Reason, dbg_Reason::Ended);
}

// Breakpoints alone let the run loop test the filter itself; a limit makes it
// call the debugger after every instruction; neither may lose a breakpoint,
// nor may the event queues' reset clear the debugger's bits.
TEST_F(Breakpoints, FoundWhateverElseTheRunLoopChecks) {
  const struct Case {
    const char* what;
    bool limit;
    bool reset_events;
  } cases[] = {{"breakpoint alone", false, false},
               {"with an instruction limit", true, false},
               {"after the event queues' reset", false, true}};
  for (const Case& c : cases) {
    SetUp();
    const int id = breakpoint(after_call, "R1 = 3");
    if (c.limit) dbg_SetInstructionLimit(1000000, nullptr);
    if (c.reset_events) t_ResetEvents();
    const uint8_t bits = cpu68_PendingBits.load();
    EXPECT_TRUE(bits & CPU68_PENDING_BREAKPOINTS) << c.what;
    EXPECT_EQ((bits & CPU68_PENDING_DEBUG) != 0, c.limit) << c.what;
    const dbg_Stop s = dbg_Continue();
    EXPECT_EQ(s.Reason, dbg_Reason::Breakpoint) << c.what;
    EXPECT_EQ(s.Id, id) << c.what;
    EXPECT_EQ(get(1), 3) << c.what;
    EXPECT_EQ(dbg_Continue().Reason, dbg_Reason::Ended) << c.what;
  }
}

// The temporary one goes at its first stop; the one after it in the list is
// still looked at in the same pass and stops from then on.
TEST_F(Breakpoints, TemporaryBesideAPlainOneAtOneAddress) {
  dbg_Breakpoint t;
  t.Address = loop;
  t.Temporary = true;
  std::string error;
  const int temporary = dbg_SetBreakpoint(t, error);
  const int plain = breakpoint(loop);
  dbg_Stop s = dbg_Continue();
  EXPECT_EQ(s.Id, temporary);  // the first reason of the pass
  EXPECT_EQ(dbg_BreakpointHits(temporary), -1);  // gone
  EXPECT_EQ(dbg_BreakpointHits(plain), 1);
  s = dbg_Continue();
  EXPECT_EQ(s.Id, plain);
  EXPECT_EQ(get(1), 1);
  EXPECT_EQ(dbg_BreakpointHits(plain), 2);
}

TEST_F(Breakpoints, ConditionsThatDoNotParseAreRefused) {
  for (const char* bad : {"R16 = 1", "R1 =", "[4000", "[4000].Q", "12345678901234567", "R1 ) 2", "XYZ", "1G"}) {
    dbg_Breakpoint b;
    b.Address = loop;
    b.Condition = bad;
    std::string error;
    EXPECT_EQ(dbg_SetBreakpoint(b, error), 0) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  dbg_Breakpoint b;
  b.Address = loop;
  b.Log = "{R1";
  std::string error;
  EXPECT_EQ(dbg_SetBreakpoint(b, error), 0);
  EXPECT_FALSE(cpu68_PendingBits.load() & (CPU68_PENDING_DEBUG | CPU68_PENDING_BREAKPOINTS));
}

TEST_F(Breakpoints, ExpressionsEvaluateAsTheCalculatorCounts) {
  put64(kData, 0x1122334455667788);
  set(1, 0x10);
  set(REG_SP, 0x7FF8);
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"$10+R1", 0x20},       {"r1*2-1", 0x1F},        {"1+2*3", 9},           {"-1", -1},
      {"[4000]", 0x1122334455667788}, {"[4000].B", 0x11}, {"[4000+R1-F].W", 0x2233}, {"[R8].L", 0x11223344},
      {"SP", 0x7FF8},         {"10/0", 0},              {"FF & F0 | 1", 0xF1}, {"-1 > 0", 1},
      {"PC = 1000", 1},       {"R1 != 10", 0},
  };
  set(8, kData);
  for (const auto& c : cases) {
    int64_t v = 0;
    std::string error;
    EXPECT_TRUE(dbg_Evaluate(c.text, v, error)) << c.text << ": " << error;
    EXPECT_EQ(v, c.value) << c.text;
  }
  int64_t v;
  std::string error;
  EXPECT_FALSE(dbg_Evaluate("[FFFFFFFFFFFFFFF0].L", v, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
