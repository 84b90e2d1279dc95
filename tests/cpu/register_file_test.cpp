/*
 * Tests the register file of 4 cores with 40 registers each: access by core and index, refusal of
 * bad numbers, reset, and reads while another thread writes. The registers outlive a single test,
 * so the fixture clears them before each one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "cpu/registers.h"

namespace {

class RegisterFile : public ::testing::Test {
 protected:
  void SetUp() override { cpu68_ResetRegisters(); }
};

TEST_F(RegisterFile, FreshFilesReadZero) {
  for (int core = 0; core < 4; ++core)
    for (int i = 0; i < 40; ++i) ASSERT_EQ(cpu68_GetRegister(core, i), 0) << core << "/" << i;
}

TEST_F(RegisterFile, AccessByCoreAndIndex) {
  cpu68_SetRegister(1, REG_SR, SR_S | SR_R);
  cpu68_SetRegister(3, 39, -5);
  EXPECT_EQ(cpu68_GetRegister(1, REG_SR), SR_S | SR_R);
  EXPECT_EQ(cpu68_GetRegister(3, 39), -5);
  EXPECT_EQ(cpu68_GetRegister(0, REG_SR), 0);
  EXPECT_EQ(cpu68_Load(1, REG_SR), SR_S | SR_R);
}

TEST_F(RegisterFile, OutOfRangeCoresAndIndexesAreRefused) {
  struct Case {
    int64_t core, index;
  } cases[] = {{4, 0}, {-1, 0}, {0, 40}, {0, -1}, {2, 1000}};
  for (auto c : cases) {
    cpu68_SetRegister(c.core, c.index, 77);
    EXPECT_EQ(cpu68_GetRegister(c.core, c.index), -1) << c.core << "/" << c.index;
  }
  // A refused write must not land elsewhere either, for instance index 40 of core 0 in the
  // registers of core 1.
  for (int core = 0; core < 4; ++core)
    for (int i = 0; i < 40; ++i) ASSERT_EQ(cpu68_GetRegister(core, i), 0) << core << "/" << i;
}

TEST_F(RegisterFile, ResetKeepsStatistics) {
  // Counts survive a register reset, so leftovers from earlier tests have to be cleared first.
  cpu68_ClearStatistics();
  cpu68_Count(0x12);
  cpu68_Count(0x12);
  cpu68_ResetRegisters();
  EXPECT_EQ(cpu68_Statistics[0x12], 2);
  cpu68_ClearStatistics();
  EXPECT_EQ(cpu68_Statistics[0x12], 0);
}

// Another thread's whole-element writes are seen whole: never a mix of two values.
TEST_F(RegisterFile, CrossThreadWritesAreNeverTorn) {
  // The two values differ in every bit, so any mixture equals neither.
  constexpr int64_t a = 0x0123456789ABCDEF, b = ~a;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 200000; ++i) cpu68_SetRegister(2, REG_SR, i & 1 ? a : b);
    done = true;
  });
  bool torn = false;
  while (!done) {
    int64_t v = cpu68_GetRegister(2, REG_SR);
    // Zero is accepted because the reader may look before the first write.
    torn |= v != 0 && v != a && v != b;
  }
  writer.join();
  EXPECT_FALSE(torn);
}

}  // namespace
