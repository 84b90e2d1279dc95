/*
 * Tests the four cores together: the instructions by which core 0 controls the others, SUSPEND,
 * and the threads that serve cores 1 to 3. The test thread executes core 0, by single steps or a
 * whole run, while core threads exist only in tests that start them. Both sides meet in the cores'
 * registers, where the R bit of SR says whether a core runs, and in the log. What another thread
 * does is therefore polled for with a time limit, and the fixture waits for all core threads to
 * end before the next test.
 */
#include <chrono>
#include <thread>

#include "cpu/core_threads.h"
#include "guest.h"
#include "events/events.h"

namespace {

constexpr int R0 = 0x10, R1 = 0x11;
// Cores 1..3 push their frames below this, where a core that runs on for
// long cannot overwrite core 0's code at kCode.
constexpr int64_t kCoreStack = 0x0F00;

// Polls in 1 ms steps until the condition holds; false after 20 s, so a
// fault fails the test instead of hanging it.
template <class Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 20000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The condition may have come true during the last sleep, so it is looked at once more before
  // giving up.
  return condition();
}

// The newline ties the match to the end of a log line, so a longer line that merely contains the
// text does not count. Callers ask for several lines in turn and rely on earlier text still being
// there.
bool logged(const std::string& line) { return log_captured().find(line + "\n") != std::string::npos; }

class MultiCore : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    // Core 0 keeps the stacks Guest gave it. The others get the same address in SP and SSP, so
    // their frames go there whichever mode they are in when an exception comes. All three share
    // this area; no test here reads their frames.
    for (int core = 1; core < 4; ++core) {
      cpu68_SetRegister(core, REG_SSP, kCoreStack);
      cpu68_SetRegister(core, REG_SP, kCoreStack);
    }
  }
  // No core thread may outlive a test: the next one resets memory and tables.
  void TearDown() override {
    // Clearing R on all cores makes a thread that is still executing leave its loop, which has to
    // happen before it can end; hence both calls come before the wait.
    cpu68_Shutdown();
    cpu68_StopAllCores();
    EXPECT_TRUE(eventually([] { return cpu68_CoreThreadCount() == 0; }));
    for (int core = 0; core < 4; ++core) EXPECT_FALSE(cpu68_CoreExecuting(core));
    Guest::TearDown();
  }
};

// No core threads are started here, so a core is "running" merely because R is set in its SR.
// Nothing executes on it, and its SR and PC can be compared exactly after the step.
TEST_F(MultiCore, CoreControlInstructions) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int core;
    // Put into the SR of the target core, not of core 0, which executes the instruction.
    int64_t sr_in;
    int64_t expect_sr;
    int64_t expect_pc;
    std::vector<std::string> expect_log;
  };
  // Stopping clears this bit together with R: S, R and bit 63 go in and S alone is left.
  const int64_t bit63 = static_cast<int64_t>(uint64_t{1} << 63);
  const Case cases[] = {
      {"CORESTOP of a stopped core", {0x01, 0x61, 0x01}, 1, SR_S, SR_S, 0x500,
       {"cpu68_CORESTOP: _Core01 is not running"}},
      {"CORESTOP of a running core", {0x01, 0x61, 0x01}, 1, SR_S | SR_R | bit63, SR_S, 0x500,
       {"cpu68_CORESTOP: Stopping _Core01"}},
      {"CORECONT of a running core", {0x01, 0x62, 0x02}, 2, SR_R | SR_C, SR_R | SR_C, 0x500,
       {"cpu68_CORECONT: _Core02 is already running"}},
      {"CORECONT of a stopped core", {0x01, 0x62, 0x02}, 2, SR_C, SR_R | SR_C, 0x500,
       {"cpu68_CORECONT: Starting _Core02"}},
      {"CORERUN of a stopped core", {0x01, 0x60, 0x03, 0xBE, 0x20, 0x00}, 3, SR_N, SR_N | SR_R, 0x2000,
       {"cpu68_CORERUN: Starting _Core03 with address $0000000000002000"}},
      {"CORERUN of a running core", {0x01, 0x60, 0x01, 0xBE, 0x20, 0x00}, 1, SR_R | SR_Z, SR_R | SR_Z, 0x2000,
       {"cpu68_CORERUN: Suspending _Core01", "cpu68_CORERUN: Starting _Core01 with address $0000000000002000"}},
      {"CORESTOP R1 takes the low byte", {0x01, 0x61, R1}, 1, SR_R, 0, 0x500, {"cpu68_CORESTOP: Stopping _Core01"}},
  };
  for (const auto& c : cases) {
    SetUp();
    set(1, 0x301);
    // R1 was just set to 0x301, whose low byte names core 1 in the last case.
    cpu68_SetRegister(c.core, REG_SR, c.sr_in);
    cpu68_SetRegister(c.core, REG_PC, 0x500);
    place(c.bytes);
    log_captured();
    step();
    EXPECT_TRUE(no_exception()) << c.what;
    EXPECT_EQ(get(REG_PC), kCode + static_cast<int64_t>(c.bytes.size())) << c.what;
    EXPECT_EQ(cpu68_GetRegister(c.core, REG_SR), c.expect_sr) << c.what;
    EXPECT_EQ(cpu68_GetRegister(c.core, REG_PC), c.expect_pc) << c.what;
    for (const auto& line : c.expect_log) EXPECT_TRUE(logged(line)) << c.what << ": " << line;
    TearDown();
  }
}

TEST_F(MultiCore, CoreNumbersOutsideZeroToThreeAndUserModeArePrivilegeViolations) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int64_t sr;
  };
  const Case cases[] = {
      {"CORERUN #4", {0x01, 0x60, 0x04, 0xBE, 0x20, 0x00}, SR_S},
      {"CORERUN #-1", {0x01, 0x60, 0x0F, 0xBE, 0x20, 0x00}, SR_S},
      {"CORESTOP #4", {0x01, 0x61, 0x04}, SR_S},
      {"CORECONT #FF", {0x01, 0x62, 0x1F, 0xFF}, SR_S},
      {"CORESR #4,R0", {0x01, 0x64, 0x04, R0}, SR_S},
      {"CORENUM in user mode", {0x01, 0x63, R0}, 0},
      {"CORESTOP in user mode", {0x01, 0x61, 0x01}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    set(REG_SR, c.sr);
    set(REG_SP, (c.sr & SR_S) ? kSupervisorStack : kUserStack);
    set(REG_SSP, kSupervisorStack);
    set(REG_R0, 0x77);
    // Core 1 is marked as running so that a refused CORESTOP which still took effect would show as
    // a cleared R. Its PC, checked below, would likewise give away a CORERUN.
    cpu68_SetRegister(1, REG_SR, SR_R);
    place(c.bytes);
    step();
    EXPECT_TRUE(raised(CPU68_PRIVILEGE_VIOLATION)) << c.what;
    // 0x77 must survive: CORESR and CORENUM may not write their destination when refused.
    EXPECT_EQ(get(REG_R0), 0x77) << c.what;
    EXPECT_EQ(cpu68_GetRegister(1, REG_SR), SR_R) << c.what;
    EXPECT_EQ(cpu68_GetRegister(1, REG_PC), 0) << c.what;
    TearDown();
  }
}

TEST_F(MultiCore, CoreNumberAndStatusOfACore) {
  set(REG_R0, -1);
  set(REG_SR, SR_S | SR_N | SR_C);
  exec({0x01, 0x63, R0});  // CORENUM R0
  // R0 held -1 before, so the 0 is really written. It sets Z and clears N, while C is kept.
  EXPECT_EQ(get(REG_R0), 0);
  EXPECT_EQ(flags(), "nZvC");

  set(REG_SR, SR_S | SR_E | SR_N | SR_C | 0xFF00);
  exec({0x01, 0x64, 0x00, R1});  // CORESR #0,R1
  // The low 16 bits are masked out, which removes N, C and the FF00 and leaves S and E.
  EXPECT_EQ(get(1), SR_S | SR_E);

  cpu68_SetRegister(2, REG_SR, static_cast<int64_t>(~uint64_t{0}));
  exec({0x01, 0x64, 0x02, R1});  // CORESR #2,R1
  // From all ones, the low 16 bits and bit 63 are gone.
  EXPECT_EQ(static_cast<uint64_t>(get(1)), 0x7FFFFFFFFFFF0000u);
}

TEST_F(MultiCore, SuspendWaitsUntilTheTimeHasPassedOrRIsCleared) {
  auto suspend = [](int64_t ns) {
    std::vector<int> bytes = {0x01, 0x28, 0x4F};
    // The immediate goes in high byte first. Three opcode and mode bytes plus these eight make 11,
    // the distance PC moves in the checks below.
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<int>((ns >> shift) & 0xFF));
    return bytes;
  };
  using clock = std::chrono::steady_clock;
  for (int64_t ns : {int64_t{0}, int64_t{-5}, int64_t{3000000}}) {
    SetUp();
    set(REG_SR, SR_S | SR_R);
    place(suspend(ns));
    auto start = clock::now();
    step();
    EXPECT_TRUE(no_exception()) << ns;
    EXPECT_EQ(get(REG_PC), kCode + 11) << ns;
    if (ns > 0) {
      // Only a lower bound is checked, since the system may wake a waiting thread late.
      EXPECT_GE(std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - start).count(), ns);
    }
    TearDown();
  }

  // A core that is not running does not wait at all.
  SetUp();
  set(REG_SR, SR_S);
  // The longest wait is about 292 years, so getting past the step at all proves that nothing was
  // waited for.
  place(suspend(INT64_MAX));
  step();
  EXPECT_EQ(get(REG_PC), kCode + 11);

  // Another thread clears R during a very long wait.
  set(REG_SR, SR_S | SR_R);
  place(suspend(INT64_MAX));
  std::thread stopper([] {
    // Gives the step time to enter its wait. Should the stop come first, R is already clear and
    // the step returns without waiting, so the test holds either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cpu68_StopAllCores();
  });
  step();
  stopper.join();
  EXPECT_EQ(get(REG_PC), kCode + 11);
}

TEST_F(MultiCore, StopFromTheMenuEndsASuspendedRun) {
  cpu68_MenuHandler = [] { cpu68_StopAllCores(); };
  t_QueueMenuEvent(t_MenuEvent{});
  // SUSPEND with the longest wait there is, then a branch to itself.
  EXPECT_EQ(run({0x01, 0x28, 0x4F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x00, 0xFD}), 1);
  EXPECT_FALSE(t_MenuPending.load());
  // PC stands on the branch and the count is 1: the run ended right after SUSPEND. Had the stop
  // been lost, the branch would loop forever.
  EXPECT_EQ(get(REG_PC), kCode + 11);
}

// The guest on core 0 starts core 1, waits until core 1 has taken an
// exception (its SR turns to supervisor mode), stops it and stops itself.
TEST_F(MultiCore, CoreOneRunsOnItsOwnThread) {
  cpu68_StartCoreThreads();
  EXPECT_TRUE(eventually([] { return cpu68_CoreThreadCount() == 3; }));
  cpu68_ClearStatistics();
  // BEQ ends at 17 and its displacement F5 is -11, which leads back to CORESR at 6 for as long as
  // the tested bit is clear.
  int64_t count = run({
      0x01, 0x60, 0x01, 0xBE, 0x30, 0x00,  //  0: CORERUN #1,$3000
      0x01, 0x64, 0x01, R0,                //  6: CORESR #1,R0
      0xC7, 0x1F, 0x1F, R0,                // 10: BITTST.X #1F,R0
      0x06, 0x04, 0xF5,                    // 14: BEQ.B 6
      0x01, 0x61, 0x01,                    // 17: CORESTOP #1
      0x01, 0x02,                          // 20: STOP
  });
  // Six is the count when the first look already finds the bit set; each further round adds three.
  EXPECT_GE(count, 6);
  EXPECT_EQ(get(REG_PC), kCode + 22);
  // CORESTOP clears the flag, but the thread leaves its loop in its own time.
  EXPECT_TRUE(eventually([] { return !cpu68_CoreExecuting(1); }));
  EXPECT_EQ(cpu68_GetRegister(1, REG_EXCEPTION), CPU68_ILLEGAL_INSTRUCTION);
  EXPECT_EQ(cpu68_GetRegister(1, REG_SR) & (SR_S | SR_R), SR_S);
  EXPECT_EQ(cpu68_GetRegister(1, REG_LEVEL), 1);
  EXPECT_EQ(cpu68_GetRegister(2, REG_SR), 0);
  EXPECT_TRUE(logged("cpu68_CORERUN: Starting _Core01 with address $0000000000003000"));
  EXPECT_TRUE(logged("cpu68_Core01: Core started"));
  EXPECT_TRUE(logged("cpu68_CORESTOP: Stopping _Core01"));
  EXPECT_TRUE(eventually([] { return logged("cpu68_Core01: Core stopped on Running-Flag cleared"); }));
  // The core threads count nothing: only core 0's instructions are in the statistics.
  EXPECT_EQ(cpu68_Statistics[0x01] + cpu68_Statistics[0xC7] + cpu68_Statistics[0x06], count);
}

// CORERUN of a core that its thread is executing: the core is suspended, and
// its next instruction is the one at the new address.
TEST_F(MultiCore, CoreRunRestartsARunningCoreAtTheNewAddress) {
  cpu68_StartCoreThreads();
  EXPECT_TRUE(eventually([] { return cpu68_CoreThreadCount() == 3; }));
  cpu68_CORECONT(1);
  // The exception proves that the thread is really executing the core before it is restarted.
  EXPECT_TRUE(eventually([] { return cpu68_GetRegister(1, REG_EXCEPTION) == CPU68_ILLEGAL_INSTRUCTION; }));
  exec({0x01, 0x60, 0x01, 0xBE, 0x20, 0x00});  // CORERUN #1,$2000
  EXPECT_TRUE(no_exception());
  EXPECT_TRUE(logged("cpu68_CORERUN: Suspending _Core01"));
  EXPECT_TRUE(logged("cpu68_CORERUN: Starting _Core01 with address $0000000000002000"));
  EXPECT_TRUE(eventually([] {
    return log_captured().find("cpu68_Exception: Illegal Instruction at $0000000000002000,") != std::string::npos;
  }));
  std::string log = log_captured();
  // The old run must have ended before the new one is announced. A missing "stopped" line fails
  // too, because npos is the largest position.
  EXPECT_LT(log.find("cpu68_Core01: Core stopped on Running-Flag cleared"), log.find("cpu68_CORERUN: Starting _Core01"));
  cpu68_CORESTOP(1);
}

TEST_F(MultiCore, ShutdownEndsTheThreadsAndARestartServesTheCoresAgain) {
  cpu68_StartCoreThreads();
  EXPECT_TRUE(logged("cpu65_Init: Starting core processes"));
  EXPECT_TRUE(eventually([] { return cpu68_CoreThreadCount() == 3; }));
  set(REG_SR, SR_S | SR_R);
  cpu68_Shutdown();
  EXPECT_TRUE(logged("cpu68_Shutdown: Shutting down core processes"));
  EXPECT_FALSE(flag(SR_R));
  EXPECT_TRUE(eventually([] { return cpu68_CoreThreadCount() == 0; }));

  // Shut down and started again at once: each core is served by one thread.
  cpu68_StartCoreThreads();
  cpu68_Shutdown();
  cpu68_StartCoreThreads();
  // Threads of the first start may still be ending when the second start comes, so the number has
  // to settle at three, one for each of cores 1 to 3.
  EXPECT_TRUE(eventually([] { return cpu68_CoreThreadCount() == 3; }));
  cpu68_CORECONT(2);
  EXPECT_TRUE(eventually([] { return cpu68_GetRegister(2, REG_EXCEPTION) == CPU68_ILLEGAL_INSTRUCTION; }));
  cpu68_CORESTOP(2);
  EXPECT_TRUE(eventually([] { return !cpu68_CoreExecuting(2); }));
}

TEST_F(MultiCore, RunCoreByNumber) {
  EXPECT_EQ(cpu68_RunCore(4), -1);
  EXPECT_EQ(cpu68_RunCore(-1), -1);

  // Without core threads, core 1 runs here until the menu's Stop.
  cpu68_MenuHandler = [] { cpu68_StopAllCores(); };
  t_QueueMenuEvent(t_MenuEvent{});
  cpu68_SetRegister(1, REG_PC, kCode);
  // The first instruction raises the exception, then the menu event is served and stops the core:
  // one instruction.
  EXPECT_EQ(cpu68_RunCore(1), 1);
  EXPECT_EQ(cpu68_GetRegister(1, REG_EXCEPTION), CPU68_ILLEGAL_INSTRUCTION);
  EXPECT_TRUE(logged("cpu68_Run: _Core01 started"));

  place({0x00, 0x01, 0x02});
  EXPECT_EQ(cpu68_RunCore(0), 2);
}

TEST_F(MultiCore, RunningACoreThatItsThreadExecutesWaitsForIt) {
  cpu68_StartCoreThreads();
  EXPECT_TRUE(eventually([] { return cpu68_CoreThreadCount() == 3; }));
  cpu68_CORECONT(3);
  // Unless the thread already has the core, the call below could run it itself.
  EXPECT_TRUE(eventually([] { return cpu68_CoreExecuting(3); }));
  log_captured();
  cpu68_MenuHandler = [] { cpu68_StopAllCores(); };
  t_QueueMenuEvent(t_MenuEvent{});
  EXPECT_GE(cpu68_RunCore(3), 0);
  // Not polled: the call may return only once the thread has left the core.
  EXPECT_FALSE(cpu68_CoreExecuting(3));
  // This line would mean the caller had executed the core as well.
  EXPECT_FALSE(logged("cpu68_Run: _Core03 started"));
  EXPECT_TRUE(eventually([] { return logged("cpu68_Core03: Core stopped on Running-Flag cleared"); }));
}

}  // namespace
