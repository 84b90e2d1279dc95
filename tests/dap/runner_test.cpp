// The plain runner: steps and runs counted against the program's entry, so
// that only the program's own last RTS ends it, whichever way it got there.
#include "cpu/guest.h"
#include "cpu/step_trace.h"
#include "dap/engine.h"

namespace {

constexpr int64_t kReturn = 0x2000;

// BSR +5 at $1000; $1003: RTS (the program's end); $1005: NOP, RTS.
const std::vector<int> kProgram = {0x06, 0x01, 0x02, 0x01, 0x07, 0x00, 0x01, 0x07};

class DapRunner : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    dap_ResetEngine();
    // Entered as the adapter enters a program: the return address on the stack.
    set(REG_SP, kSupervisorStack - 8);
    mmu_SetExtended(kSupervisorStack - 8, kReturn, true);
  }
  void TearDown() override {
    dap_ResetEngine();
    Guest::TearDown();
  }
  static void launch(const std::vector<int>& bytes) {
    place(bytes);
    dap_CurrentRunner().Launched();
  }
};

TEST_F(DapRunner, OnlyTheProgramsOwnReturnEndsItAfterAnyMixOfStepsAndRuns) {
  struct Case {
    const char* Moves;  // s: step, c: continue
    std::vector<int64_t> PCs;  // after each move that does not end the program
  };
  const Case cases[] = {
      {"c", {}},
      {"sc", {0x1005}},
      {"ssc", {0x1005, 0x1006}},
      {"sssc", {0x1005, 0x1006, 0x1003}},
      {"ssss", {0x1005, 0x1006, 0x1003}},
  };
  for (const Case& c : cases) {
    SetUp();
    launch(kProgram);
    std::string moves = c.Moves;
    for (size_t k = 0; k < moves.size(); ++k) {
      dap_Stop stop = moves[k] == 's' ? dap_CurrentRunner().Step() : dap_CurrentRunner().Continue();
      bool last = k + 1 == moves.size();
      EXPECT_EQ(stop.Ended, last) << c.Moves << " move " << k;
      if (!last) {
        EXPECT_EQ(stop.Reason, "step") << c.Moves;
        EXPECT_EQ(get(REG_PC), c.PCs[k]) << c.Moves << " move " << k;
      }
    }
    EXPECT_EQ(get(REG_PC), kReturn) << c.Moves;
    EXPECT_EQ(get(REG_SP), kSupervisorStack) << c.Moves;
    EXPECT_EQ(get(REG_SR) & SR_R, 0) << c.Moves;
  }
}

TEST_F(DapRunner, AnExceptionOrAPauseStopsARun) {
  launch({0x00, 0x20, 0x00});  // an unknown extended command
  dap_Stop stop = dap_CurrentRunner().Continue();
  EXPECT_FALSE(stop.Ended);
  EXPECT_EQ(stop.Reason, "exception");
  EXPECT_NE(stop.Description.find("-3"), std::string::npos) << stop.Description;
  EXPECT_EQ(get(REG_PC), kHandler);

  SetUp();
  launch(kProgram);
  dap_RequestPause();
  stop = dap_CurrentRunner().Continue();
  EXPECT_EQ(stop.Reason, "pause");
  EXPECT_EQ(get(REG_PC), kCode) << "nothing ran";
  EXPECT_FALSE(dap_PausePending()) << "the run took the pause";
  EXPECT_TRUE(dap_CurrentRunner().Continue().Ended);
}

TEST_F(DapRunner, AnInstalledRunnerReplacesOnlyWhatItGives) {
  launch(kProgram);
  int steps = 0;
  dap_SetRunner({nullptr, [&steps] {
                   ++steps;
                   return dap_Stop{"breakpoint", "", false, {}};
                 },
                 nullptr, nullptr, nullptr});
  EXPECT_EQ(dap_CurrentRunner().Step().Reason, "breakpoint");
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(get(REG_PC), kCode);
  dap_CurrentRunner().Launched();
  EXPECT_TRUE(dap_CurrentRunner().Continue().Ended) << "the plain continue stays";
}

}  // namespace
