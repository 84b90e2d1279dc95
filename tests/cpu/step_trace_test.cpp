/*
 * Places a few guest instructions as raw bytes, runs them on core 0 and checks where execution
 * stops, how many instructions ran and what was logged. cpu68_Call and cpu68_Trace run on until
 * the outermost RTS, a cleared running flag or an exception, and the trace adds a log line per
 * instruction; cpu68_Step runs a single one. Registers, code and, where an RTS is to leave the
 * code, the return address must be in place before the run starts.
 */
#include "cpu/step_trace.h"
#include "guest.h"
#include "events/events.h"

namespace {

using StepTrace = Guest;

constexpr int64_t kReturn = 0x2000;

// The added newline ties the match to the end of a log line, so a longer stop reason does not pass
// for a shorter one.
bool logged(const std::string& line) { return log_captured().find(line + "\n") != std::string::npos; }

// A return address on the stack, as if the code had been entered by JSR.
void push_return() {
  int64_t sp = cpu68_GetRegister(0, REG_SP) - 8;
  cpu68_SetRegister(0, REG_SP, sp);
  mmu_SetExtended(sp, kReturn, true);
}

TEST_F(StepTrace, CallAndTraceStopWhereTheCodeEnds) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int64_t sr;
    // Includes the instruction that stops the run: BSR, NOP, RTS, RTS make 4, and the inner RTS
    // does not end it.
    int64_t expect_count;
    const char* expect_stop;  // after "cpu68_Call: _Core00 " or "cpu68_Trace: _Core00 "
    int64_t expect_pc;
  };
  const Case cases[] = {
      // BSR to +5; +3: RTS (back to the caller); +5: NOP, RTS.
      {"BSR, RTS, RTS", {0x06, 0x01, 0x02, 0x01, 0x07, 0x00, 0x01, 0x07}, SR_S, 4, "stopped on RTS", kReturn},
      {"STOP", {0x00, 0x01, 0x02}, SR_S, 2, "stopped on Running-Flag cleared", kCode + 3},
      {"illegal command", {0x00, 0x20, 0x00}, SR_S, 2, "stopped on exception", kHandler},
      {"masked exception goes on", {0x20, 0x00, 0x01, 0x07}, SR_S | SR_E, 2, "stopped on RTS", kReturn},
      {"STOP in user mode is an exception", {0x01, 0x02}, 0, 1, "stopped on exception", kHandler},
  };
  for (bool trace : {false, true}) {
    for (const auto& c : cases) {
      SetUp();
      set(REG_SR, c.sr);
      set(REG_SP, (c.sr & SR_S) ? kSupervisorStack : kUserStack);
      set(REG_SSP, kSupervisorStack);
      push_return();
      place(c.bytes);
      cpu68_ClearStatistics();
      log_captured();
      int64_t count = trace ? cpu68_Trace() : cpu68_Call();
      std::string routine = trace ? "cpu68_Trace" : "cpu68_Call";
      std::string what = routine + " " + c.what;
      EXPECT_EQ(count, c.expect_count) << what;
      EXPECT_TRUE(logged(routine + ": _Core00 started")) << what;
      EXPECT_TRUE(logged(routine + ": _Core00 " + c.expect_stop)) << what << "\n" << log_captured();
      EXPECT_EQ(get(REG_PC), c.expect_pc) << what;
      // Only the first byte is looked up, because in each case that opcode runs once; a STOP that
      // raises an exception is counted too.
      EXPECT_EQ(cpu68_Statistics[c.bytes[0]], 1) << what;
      // One line per instruction when tracing, none when calling.
      size_t lines = 0;
      for (size_t at = 0; (at = log_captured().find("cpu68_Trace: PC = ", at)) != std::string::npos; ++at) ++lines;
      EXPECT_EQ(lines, trace ? static_cast<size_t>(c.expect_count) : 0u) << what;
    }
  }
}

TEST_F(StepTrace, TraceLineShowsTheInstructionBeforeItRuns) {
  set(REG_SR, SR_S | SR_C);
  place({0x01, 0x02});
  cpu68_Trace();
  EXPECT_TRUE(logged("cpu68_Trace: PC = 0000000000001000, Instruction = 01 02, JSR/RTS Level = 1, SR = 0000000082000001"))
      << log_captured();
}

TEST_F(StepTrace, ExceptionAfterANestedCallStillStops) {
  // JSR (R5) enters a subroutine that raises Division By Zero.
  set(5, kCode + 0x10);
  place({0x80, 0x25});
  put(kCode + 0x10, {0x0B, 0x00, 0x11, 0x11});  // DIVS.B #0,R1,R1
  EXPECT_EQ(cpu68_Call(), 2);
  EXPECT_TRUE(raised(CPU68_DIVISION_BY_ZERO));
  EXPECT_TRUE(logged("cpu68_Call: _Core00 stopped on exception"));
  // The subroutine never returned, so the level stays one above the 1 a run starts with: the
  // exception stops the call at whatever depth it happens.
  EXPECT_EQ(get(REG_LEVEL), 2);
}

TEST_F(StepTrace, MenuEventsAreServedAndCanStopTheCall) {
  cpu68_MenuHandler = [] { cpu68_StopAllCores(); };
  t_QueueMenuEvent(t_MenuEvent{});
  // The offset counts from the end of the instruction: $FD is -3, and $1003 - 3 is $1000 again. No
  // RTS is ever reached, so the menu handler has to end the run.
  place({0x06, 0x00, 0xFD});  // WAIT: a branch to itself
  EXPECT_EQ(cpu68_Call(), 1);
  EXPECT_FALSE(t_MenuPending.load());
  EXPECT_TRUE(logged("cpu68_Call: _Core00 stopped on Running-Flag cleared"));
}

// A step clears the old exception and the running flag but leaves the call level and the
// statistics alone. STOP merely moves PC on by 2, so the next step runs the NOP behind it.
TEST_F(StepTrace, StepExecutesOneInstructionAndNothingElse) {
  cpu68_ClearStatistics();
  set(REG_LEVEL, 7);
  set(REG_EXCEPTION, -4);
  set(REG_SR, SR_S | SR_R);
  place({0x01, 0x02, 0x00, 0x00});  // STOP, NOP
  cpu68_Step();
  EXPECT_TRUE(logged("cpu68_Step: _Core00 PC = 0000000000001000, Instruction = 01 02")) << log_captured();
  EXPECT_FALSE(flag(SR_R));
  EXPECT_EQ(get(REG_PC), kCode + 2);
  EXPECT_EQ(get(REG_EXCEPTION), 0);
  cpu68_Step();
  EXPECT_EQ(get(REG_PC), kCode + 3);
  EXPECT_FALSE(flag(SR_R));
  EXPECT_EQ(get(REG_LEVEL), 7);
  EXPECT_EQ(cpu68_Statistics[0x01], 0);
  EXPECT_EQ(cpu68_Statistics[0x00], 0);
}

TEST_F(StepTrace, StepOutsideMemoryIsAnAddressError) {
  set(REG_PC, MMU_CPU_SIZE - 1);
  cpu68_Step();
  EXPECT_TRUE(raised(CPU68_ADDRESS_ERROR));
}

TEST_F(StepTrace, CoreNumberDispatch) {
  for (int64_t core : {-1, 4, 99}) {
    EXPECT_EQ(cpu68_TraceCore(core), -1) << core;
    EXPECT_EQ(cpu68_CallCore(core), -1) << core;
  }
  // Any core 0..3 runs core 0.
  for (int64_t core = 0; core < 4; ++core) {
    SetUp();
    place({0x00, 0x01, 0x02});
    EXPECT_EQ(core % 2 ? cpu68_TraceCore(core) : cpu68_CallCore(core), 2) << core;
    EXPECT_EQ(get(REG_PC), kCode + 3) << core;
    // The core asked for must keep its PC of 0, since core 0 did the work; for core 0 itself, core
    // 1 is looked at instead.
    EXPECT_EQ(cpu68_GetRegister(core == 0 ? 1 : core, REG_PC), 0) << core;
  }
}

}  // namespace
