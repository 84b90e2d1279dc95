#include <atomic>

#include "machine.h"

namespace {

std::atomic<int> limit_calls{0};
// Whether core 0 still ran when the caller's stop was called: the caller
// queues its "Stop" there, which must come before the run can end, or the
// item arrives after the run and cuts the next line's output.
std::atomic<bool> ran_at_limit{false};
void on_limit() {
  limit_calls.fetch_add(1);
  ran_at_limit = (cpu68_GetRegister(0, REG_SR) & SR_R) != 0;
}

class Limits : public Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    limit_calls = 0;
    ran_at_limit = false;
    assemble(kCode, {"NOP", "BRA 1000"});  // forever
    set(REG_PC, kCode);
  }
};

TEST_F(Limits, InstructionLimitStopsARunawayAndEveryRunAfterIt) {
  dbg_SetInstructionLimit(1001, on_limit);
  EXPECT_EQ(dbg_LimitReached(), dbg_Limit::None);
  dbg_Stop s = dbg_Continue();
  EXPECT_EQ(s.Reason, dbg_Reason::Limit);
  EXPECT_EQ(dbg_LimitReached(), dbg_Limit::Instructions);
  EXPECT_EQ(s.Pc, kCode + 1);  // 501 NOPs and 500 branches
  EXPECT_EQ(limit_calls.load(), 1);
  EXPECT_TRUE(ran_at_limit);
  EXPECT_EQ(cpu68_Run(0), 1);
  EXPECT_EQ(limit_calls.load(), 1);
}

TEST_F(Limits, TimeLimitStopsARunaway) {
  dbg_SetTimeLimit(0.05, on_limit);
  dbg_Stop s = dbg_Continue();
  EXPECT_EQ(s.Reason, dbg_Reason::Limit);
  EXPECT_EQ(dbg_LimitReached(), dbg_Limit::Time);
  EXPECT_EQ(limit_calls.load(), 1);
  EXPECT_TRUE(ran_at_limit);
  EXPECT_EQ(cpu68_Run(0), 1);
}

TEST_F(Limits, AResetTimerDoesNothing) {
  // The limit is long enough that the reset comes first even on a loaded
  // machine (a 10 ms one could run out before the next line did).
  dbg_SetTimeLimit(0.25, on_limit);
  dbg_Reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(dbg_LimitReached(), dbg_Limit::None);
  EXPECT_EQ(limit_calls.load(), 0);
}

}  // namespace
