/*
 * Steps through nested calls and a trap and checks where each kind of step lands: into runs one
 * instruction, over runs a call with all it contains, out runs on to the current routine's return.
 * R4 collects the additions of outer and inner, and R5 shows whether the trap's handler ran.
 * Breakpoints, chosen exceptions and a pause from a second thread can end the run sooner.
 */
#include <atomic>
#include <thread>

#include "machine.h"

namespace {

// main calls outer, which calls inner and takes TRAP #0 on the way; the
// trap's handler sets R5 and returns with RTE.
class Stepping : public Machine {
 protected:
  std::vector<int64_t> main, outer, inner;
  static constexpr int64_t kTrapHandler = 0x3000;

  void SetUp() override {
    Machine::SetUp();
    main = assemble(kCode, {"MOVE.L #1,R1", "JSR 2000", "MOVE.L #2,R1", "STOP"});
    outer = assemble(0x2000, {"ADD.L #1,R4", "JSR 2100", "TRAP #0", "ADD.L #1,R4", "RTS"});
    inner = assemble(0x2100, {"ADD.L #10,R4", "NOP", "RTS"});
    assemble(kTrapHandler, {"MOVE.L #77,R5", "RTE"});
    put64(CPU68_VECTOR_TRAPS, kTrapHandler);
    set(4, 0);
    set(5, 0);
    set(REG_PC, kCode);
  }
};

// A target of 0 stands for outer[2]. The RTS of inner runs here without a call before it, so its
// return address is put on the stack by hand.
TEST_F(Stepping, StepIntoIsOneInstruction) {
  const struct {
    int64_t from, to;
  } cases[] = {{main[0], main[1]}, {main[1], outer[0]}, {inner[2], 0}, {outer[2], kTrapHandler}};
  for (const auto& c : cases) {
    set(REG_PC, c.from);
    if (c.from == inner[2]) {
      set(REG_SP, kSupervisorStack - 8);
      put64(kSupervisorStack - 8, static_cast<uint64_t>(outer[2]));
    }
    dbg_Stop s = dbg_StepInto();
    EXPECT_EQ(s.Reason, dbg_Reason::Step);
    EXPECT_EQ(s.Pc, c.to ? c.to : outer[2]);
  }
}

TEST_F(Stepping, StepOverRunsNestedCallsAndExceptionsAsOneStep) {
  dbg_StepOver();
  dbg_Stop s = dbg_StepOver();
  EXPECT_EQ(s.Reason, dbg_Reason::Step) << dbg_DescribeStop(s);
  EXPECT_EQ(s.Pc, main[2]);
  EXPECT_EQ(get(4), 0x12);  // outer's two additions and inner's
  EXPECT_EQ(get(5), 0x77);  // the trap's handler ran and returned
  EXPECT_EQ(get(REG_SP), kSupervisorStack);
  // A plain instruction is one step.
  s = dbg_StepOver();
  EXPECT_EQ(s.Pc, main[3]);
  EXPECT_EQ(get(1), 2);
}

TEST_F(Stepping, StepOutReturnsFromTheCurrentRoutineAtEachLevel) {
  breakpoint(inner[1]);
  dbg_Stop s = dbg_Continue();
  ASSERT_EQ(s.Pc, inner[1]);
  s = dbg_StepOut();
  EXPECT_EQ(s.Reason, dbg_Reason::Step);
  EXPECT_EQ(s.Pc, outer[2]);
  // The TRAP at outer[2] has not run yet, so R5 is still clear.
  EXPECT_EQ(get(5), 0);
  s = dbg_StepOut();  // across the trap and its handler's RTE
  EXPECT_EQ(s.Reason, dbg_Reason::Step);
  EXPECT_EQ(s.Pc, main[2]);
  EXPECT_EQ(get(5), 0x77);
  EXPECT_EQ(get(4), 0x12);
}

TEST_F(Stepping, WhatStopsAStepOverEarly) {
  const struct {
    const char* what;
    bool breakpoint;
    uint32_t exceptions;
    dbg_Reason reason;
    int64_t pc;
  } cases[] = {
      {"a breakpoint inside the call", true, 0, dbg_Reason::Breakpoint, 0x2100},
      {"an exception stop inside the call", false, DBG_TRAPS, dbg_Reason::Exception, kTrapHandler},
      {"another kind of exception", false, DBG_DIVISION_BY_ZERO, dbg_Reason::Step, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.breakpoint) breakpoint(inner[0]);
    dbg_SetExceptionStops(c.exceptions);
    // This step runs the MOVE; the next one, over the JSR, is the one under test.
    dbg_StepOver();
    dbg_Stop s = dbg_StepOver();
    EXPECT_EQ(s.Reason, c.reason) << c.what << ": " << dbg_DescribeStop(s);
    // A pc of 0 stands for main[2], where an undisturbed step over the JSR ends.
    EXPECT_EQ(s.Pc, c.pc ? c.pc : main[2]) << c.what;
  }
}

// main was not called, so the program's STOP comes before any return.
TEST_F(Stepping, StepOutOfTheOutermostRoutineEndsWithTheProgram) {
  EXPECT_EQ(dbg_StepOut().Reason, dbg_Reason::Ended);
  EXPECT_EQ(get(1), 2);
}

TEST_F(Stepping, PauseFromAnotherThread) {
  assemble(kCode, {"NOP", "BRA 1000"});
  set(REG_PC, kCode);
  // dbg_Continue keeps this thread busy, so the pause comes from another, which waits for the
  // running bit so that it meets a run in progress.
  std::thread pauser([] {
    while (!(cpu68_GetRegister(0, REG_SR) & SR_R)) std::this_thread::yield();
    dbg_Pause();
  });
  dbg_Stop s = dbg_Continue();
  pauser.join();
  EXPECT_EQ(s.Reason, dbg_Reason::Pause);
  EXPECT_TRUE(s.Pc == kCode || s.Pc == kCode + 1) << s.Pc;
}

}  // namespace
