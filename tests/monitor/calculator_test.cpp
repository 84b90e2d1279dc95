/*
 * Types arithmetic lines into the monitor and compares its reply: operands are hexadecimal,
 * operators apply strictly left to right and results are 64-bit values.
 */
#include "monitor_fixture.h"

using Calculator = MonitorTest;

TEST_F(Calculator, EvaluatesLeftToRight) {
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"1000+20", "=1020"},
      {"2+3*4", "=14"},
      {"FFFF-1", "=FFFE"},
      {"1-2", "=FFFFFFFFFFFFFFFF"},
      // Negative running values must not vanish.
      {"1-2-3+4", "=0"},
      {"1-2+1", "=0"},
      {"0-5*2", "=FFFFFFFFFFFFFFF6"},
      {"0-7/2", "=FFFFFFFFFFFFFFFD"},
      {"0-7%2", "=FFFFFFFFFFFFFFFF"},
      {"10/0", "=0"},
      {"10%0", "=10"},
      {"F0&3C", "=30"},
      {"F0|F", "=FF"},
      {"FF^F", "=F0"},
      {"8000000000000000/FFFFFFFFFFFFFFFF", "=8000000000000000"},
      {"1000+", ""},
      {"1000.1020+5", "=1005"},
  };
  // 2+3*4 is (2+3)*4 = 20, shown as 14. Division is signed and drops the fraction: 0-7/2 is -3,
  // shown as FFFFFFFFFFFFFFFD.
  for (const Case& c : cases) EXPECT_EQ(run(c.line), c.shown) << c.line;
}

TEST_F(Calculator, OperatorWithoutNumberStartsFromCurrentAddress) {
  cpu_MonitorAdr = 0x1000;
  EXPECT_EQ(run("+10"), "=1010");
  cpu_MonitorAdr = 0x1000;
  // (0x1000 - 7) / 2 = 0xFF9 / 2 = 0x7FC.
  EXPECT_EQ(run("-7/2"), "=7FC");
}

TEST_F(Calculator, DotTakesTheResultAsRangeStart) {
  // Thirteen characters cover the carriage return, ten address digits and ": ".
  EXPECT_EQ(run("1000+20.1021").substr(0, 13), "\r0000001020: ");
  EXPECT_EQ(run("1000+.1000").substr(0, 13), "\r0000001000: ");
  // A negative result is still a value: the range starts at the top of memory.
  EXPECT_EQ(run("0-10.").substr(0, 13), "\rFFFFFFFFF0: ");
}
