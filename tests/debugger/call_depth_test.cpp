#include "debugger/symbols.h"
#include "machine.h"

namespace {

// A program called as a session calls it: its return address (a STOP at
// kBack) on the stack, main calls outer, which calls inner; main ends with RTS.
class CallDepth : public Machine {
 protected:
  std::vector<int64_t> main, outer, inner;
  static constexpr int64_t kBack = 0x3000;

  void SetUp() override {
    Machine::SetUp();
    main = assemble(kCode, {"MOVE.L #1,R1", "JSR 2000", "MOVE.L #2,R1", "RTS"});
    outer = assemble(0x2000, {"ADD.L #1,R4", "JSR 2100", "ADD.L #1,R4", "RTS"});
    inner = assemble(0x2100, {"ADD.L #10,R4", "NOP", "RTS"});
    assemble(kBack, {"STOP"});
    set(REG_SP, kSupervisorStack - 8);
    put64(kSupervisorStack - 8, kBack);
    set(REG_PC, kCode);
    set(4, 0);
    dbg_SetCallDepth(0);
  }

  void expect_returned(const dbg_Stop& s) {
    EXPECT_EQ(s.Reason, dbg_Reason::Returned) << dbg_DescribeStop(s);
    EXPECT_EQ(s.Pc, kBack);
    EXPECT_EQ(get(1), 2);
    EXPECT_EQ(get(4), 0x12);
    EXPECT_EQ(dbg_CallDepth(), -1);
  }
};

TEST_F(CallDepth, EveryWayOfRunningEndsWhereTheRoutineReturns) {
  const struct {
    const char* what;
    dbg_Stop (*run)();
  } cases[] = {{"continue", dbg_Continue}, {"step out", dbg_StepOut}};
  for (const auto& c : cases) {
    SetUp();
    expect_returned(c.run());
    // Counting has ended: a run from here is an ordinary one.
    set(REG_PC, kBack);
    EXPECT_EQ(dbg_Continue().Reason, dbg_Reason::Ended) << c.what;
  }
}

TEST_F(CallDepth, TheDepthFollowsStopsInsideNestedCalls) {
  const int id = static_cast<int>(breakpoint(inner[1]));
  dbg_Stop s = dbg_Continue();
  ASSERT_EQ(s.Reason, dbg_Reason::Breakpoint);
  EXPECT_EQ(dbg_CallDepth(), 2);
  dbg_ClearBreakpoint(id);
  // Out of inner, then a step over outer's last lines, then out of main.
  s = dbg_StepOut();
  EXPECT_EQ(s.Pc, outer[2]);
  EXPECT_EQ(dbg_CallDepth(), 1);
  EXPECT_EQ(dbg_StepOver().Pc, outer[3]);
  s = dbg_StepOver();  // the RTS of outer: back in main, not the end
  EXPECT_EQ(s.Reason, dbg_Reason::Step);
  EXPECT_EQ(s.Pc, main[2]);
  EXPECT_EQ(dbg_CallDepth(), 0);
  EXPECT_EQ(dbg_StepOver().Pc, main[3]);
  expect_returned(dbg_StepOver());
}

TEST_F(CallDepth, SingleStepsToTheEnd) {
  dbg_Stop s;
  int steps = 0;
  for (; steps < 20; ++steps) {
    s = dbg_StepInto();
    if (s.Reason != dbg_Reason::Step) break;
  }
  expect_returned(s);
  EXPECT_EQ(steps + 1, 11);  // every instruction of the three routines once
}

TEST_F(CallDepth, ContinuingFromInsideACallStillEndsAtTheRoutinesReturn) {
  dbg_StepInto();
  dbg_StepInto();  // into outer
  ASSERT_EQ(dbg_CallDepth(), 1);
  expect_returned(dbg_Continue());
}

TEST_F(CallDepth, StopsAreDescribedWithSymbols) {
  ASSERT_EQ(dbg_LoadSymbolText("qv64-symbols 1\n"
                               "symbol\tMAIN\t0000000000001000\tlabel\n"
                               "symbol\tINNER\t0000000000002100\tlabel\n",
                               ""),
            "");
  breakpoint(inner[1], "R4 = INNER/INNER+10");  // symbols in conditions: 1 + $10
  dbg_Stop s = dbg_Continue();
  EXPECT_EQ(dbg_DescribeStop(s), "breakpoint 1 at $" + hexstringmin(inner[1]) + " (INNER+$" +
                                     hexstringmin(inner[1] - 0x2100) + ")");
  int64_t value = 0;
  std::string error;
  EXPECT_TRUE(dbg_Evaluate("main+2", value, error)) << error;
  EXPECT_EQ(value, 0x1002);
  EXPECT_FALSE(dbg_Evaluate("nosuch+1", value, error));
  EXPECT_EQ(error, "no register or symbol nosuch at column 1");
  EXPECT_TRUE(dbg_Evaluate("ADD", value, error));  // hex digits alone stay a number
  EXPECT_EQ(value, 0xADD);
}

}  // namespace
