#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "startup/front_ends.h"

namespace {

void say_restored() { (void)!write(STDERR_FILENO, "terminal restored\n", 18); }

// Whatever ends the process, the cleanup (the terminal's modes) runs first,
// and the process still ends by the signal that ended it.
TEST(CrashSignals, RunTheCleanupAndEndByTheSameSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int Signal;
    void (*Crash)();
  } cases[] = {
      {SIGABRT, [] { std::abort(); }},
      {SIGSEGV, [] { raise(SIGSEGV); }},
      {SIGBUS, [] { raise(SIGBUS); }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          startup_HandleSignals(say_restored);
          c.Crash();
        },
        ::testing::KilledBySignal(c.Signal), "terminal restored")
        << strsignal(c.Signal);
  }
}

}  // namespace
