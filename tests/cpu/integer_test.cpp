/*
 * Runs integer instructions one at a time on the guest machine and compares registers, memory,
 * flags and exceptions with hand-worked values. A test loads registers, then either places the
 * bytes and steps, or does both through exec, and reads the outcome back from core 0. The register
 * file and guest memory are shared state, so tests that loop over cases call SetUp again in each
 * round. Writes to the status register get tests of their own, because they can also swap the
 * stack pointers.
 */
#include "guest.h"

namespace {

using Integer = Guest;

// The high digit of these mode bytes picks the access and the low digit the register: 0x12 is R2,
// 0x22 is (R2), 0x32 would be (R2)+. In 0x0n the low digit is itself a signed value, so 0x01 is #1
// and 0x0F is #-1. 0x1F is no register: as a source it announces an immediate byte, as a
// destination it is VOID.
constexpr int R1 = 0x11, R2 = 0x12;  // register modes

TEST_F(Integer, ArithmeticAndLogicResultsAndFlags) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    uint64_t r1, r2;
    bool carry_in;
    uint64_t expect_r2;
    // A capital letter means the flag is set, a small one that it is clear.
    const char* expect_flags;  // NZVC
  };
  const uint64_t big = 0x7FFFFFFFFFFFFFFF;
  // ADD.B 80+80 gives 0x100: the byte is 00 (Z), a bit is carried out (C), and two negative bytes
  // gave a non-negative one (V). ADDC.B FF+00 with C set also ends at 00, yet C is expected clear,
  // because the carry comes from the two operands without the incoming C.
  const Case cases[] = {
      {"ADD.B 80+80", {0x02, R1, R2}, 0x80, 0x80, false, 0x00, "nZVC"},
      {"ADD.B keeps upper bits", {0x02, R1, R2}, 0x01, 0x1234, false, 0x1235, "nzvc"},
      {"ADD.X max+1", {0xC2, R1, R2}, 1, big, false, big + 1, "NzVc"},
      {"ADD.B quick -1 adds FF", {0x02, 0x0F, R2}, 0, 0x01, false, 0x00, "nZvC"},
      {"ADD.X quick -1 adds all ones", {0xC2, 0x0F, R2}, 0, 5, false, 4, "nzvC"},
      {"ADD.L carry", {0x82, R1, R2}, 0xFFFFFFFF, 0x100000002, false, 0x100000001, "nzvC"},
      {"ADDC.B incoming C not in carry", {0x03, R1, R2}, 0x00, 0xFF, true, 0x00, "nZvc"},
      {"ADDC.W adds C", {0x43, R1, R2}, 0x10, 0x20, true, 0x31, "nzvc"},
      {"SUB.W 0-1", {0x5C, R1, R2}, 1, 0, false, 0xFFFF, "NzvC"},
      {"SUB.L overflow", {0x9C, R1, R2}, 1, 0x80000000, false, 0x7FFFFFFF, "nzVc"},
      {"SUBC.B subtracts C", {0x1D, R1, R2}, 3, 5, true, 1, "nzvc"},
      {"SUBC.X borrow", {0xDD, R1, R2}, 3, 2, false, ~uint64_t{0}, "NzvC"},
      {"CMP.L only flags", {0x89, R1, R2}, 5, 3, false, 3, "NzvC"},
      {"CMP.B equal", {0x09, R1, R2}, 0x42, 0x142, false, 0x142, "nZvc"},
      {"NEG.W keeps V and C", {0x58, R2}, 0, 1, true, 0xFFFF, "NzvC"},
      {"AND.B", {0x04, R1, R2}, 0xF0, 0x3C, true, 0x30, "nzvC"},
      {"OR.W", {0x59, R1, R2}, 0x8000, 0x0001, false, 0x8001, "Nzvc"},
      {"EOR.L", {0x8D, R1, R2}, 0xFFFFFFFF, 0x1FFFFFFFF, false, 0x100000000, "nZvc"},
      {"CLR.L keeps upper half", {0x88, R2}, 0, 0x1234567890, false, 0x1200000000, "nZvc"},
      {"TST.W", {0x5F, R2}, 0, 0x8000, true, 0x8000, "NzvC"},
      {"MOVE.B keeps upper bits", {0x13, R1, R2}, 0x80, 0xAAAA, false, 0xAA80, "Nzvc"},
      {"MOVE.X replaces all", {0xD3, R1, R2}, 0, 0xAAAA, false, 0, "nZvc"},
      {"MOVE.B 64-bit immediate is cut", {0x13, 0x4F, 0, 0, 0, 0, 0, 0, 1, 0, R2}, 0, 0xAAAA, false, 0xAA00, "nZvc"},
      {"SWAP.B", {0x1E, R2}, 0, 0x12, false, 0x21, "nzvc"},
      {"SWAP.W", {0x5E, R2}, 0, 0x1234, false, 0x3412, "nzvc"},
      {"SWAP.L", {0x9E, R2}, 0, 0x12345678, false, 0x56781234, "nzvc"},
      {"SWAP.X", {0xDE, R2}, 0, 0x0000000180000000, false, 0x8000000000000001, "Nzvc"},
      {"BSWAP.L", {0x81, R2}, 0, 0xAA11223344, false, 0xAA44332211, "nzvc"},
      {"BSWAP.X", {0xC1, R2}, 0, 0x0102030405060708, false, 0x0807060504030201, "nzvc"},
      {"EXTB.W", {0x4F, R2}, 0, 0x12340080, false, 0x1234FF80, "Nzvc"},
      {"EXTB.L", {0x8F, R2}, 0, 0x7F, false, 0x7F, "nzvc"},
      {"EXTB.X", {0xCF, R2}, 0, 0x180, false, ~uint64_t{0x7F}, "Nzvc"},
      {"EXTW.L", {0x91, R2}, 0, 0x8000, false, 0xFFFF8000, "Nzvc"},
      {"EXTW.X", {0xD1, R2}, 0, 0x7FFF, false, 0x7FFF, "nzvc"},
      {"EXTL.X", {0x51, R2}, 0, 0x80000000, false, 0xFFFFFFFF80000000, "Nzvc"},
  };
  for (const auto& c : cases) {
    // The framework calls SetUp once per test, so each further case has to ask for a fresh guest
    // itself.
    SetUp();
    set(REG_R0 + 1, static_cast<int64_t>(c.r1));
    set(REG_R0 + 2, static_cast<int64_t>(c.r2));
    set(REG_SR, SR_S | (c.carry_in ? int64_t{SR_C} : 0));
    place(c.bytes);
    step();
    EXPECT_TRUE(no_exception()) << c.what;
    // All 64 bits are compared, which is what shows whether a byte, word or long operation left
    // the bits above its size alone.
    EXPECT_EQ(static_cast<uint64_t>(get(REG_R0 + 2)), c.expect_r2) << c.what;
    EXPECT_EQ(flags(), c.expect_flags) << c.what;
    EXPECT_EQ(get(REG_R0 + 1), static_cast<int64_t>(c.r1)) << c.what;
  }
}

// 3 - 5 is -2, kept as the long FFFFFFFE with the upper half zero; R2 must still hold 3.
TEST_F(Integer, CompareWritesOnlyTheScratchElement) {
  set(REG_R0 + 1, 5);
  set(REG_R0 + 2, 3);
  exec({0x89, R1, R2});
  EXPECT_EQ(get(REG_SCRATCH), 0xFFFFFFFE);
  EXPECT_EQ(get(REG_R0 + 2), 3);
}

TEST_F(Integer, AddToVoidChangesOnlyVAndC) {
  set(REG_SR, SR_S | SR_N | SR_Z);
  set(REG_R0 + 1, 0xFFFFFFFF);
  exec({0x82, R1, 0x1F, 0x00});  // ADD.L R1,VOID with R1 + 0 ... VOID reads 0
  // The sum FFFFFFFF is not zero, yet Z stays set from before: N and Z are not taken from the
  // result when it goes to VOID.
  EXPECT_EQ(flags(), "NZvc");
  set(REG_SR, SR_S);
  exec({0x82, 0x01, 0x1F});  // ADD.L #1,VOID: 0 + 1, no carry
  EXPECT_EQ(flags(), "nzvc");
  // The instruction is three bytes long, so 0x1F as a destination takes no byte after it.
  EXPECT_EQ(get(REG_PC), kCode + 3);
}

TEST_F(Integer, MemoryOperandsAndPostIncrement) {
  set(REG_R0 + 3, kData);
  put64(kData, 0x1122334455667788);
  exec({0x93, 0x33, R2});  // MOVE.L (R3)+,R2
  // Memory is big-endian: the long at kData is the upper half of the eight bytes stored there.
  EXPECT_EQ(get(REG_R0 + 2), 0x11223344);
  EXPECT_EQ(get(REG_R0 + 3), kData + 4);
  set(REG_R0 + 3, kData);
  exec({0xD3, 0x33, R2});  // MOVE.X (R3)+,R2
  EXPECT_EQ(get(REG_R0 + 3), kData + 8);
  set(REG_R0 + 1, kData);
  exec({0xCF, 0x21});  // EXTB.X (R1): the byte 0x11 widened to eight bytes
  // The source is the byte at the address itself, 0x11, not the low-order 0x88, and the widened
  // result overwrites all eight bytes.
  EXPECT_EQ(get64(kData), 0x11u);
}

TEST_F(Integer, MoveToAnUnreadableDestinationFails) {
  set(REG_R0 + 1, MMU_CPU_SIZE);  // outside CPU memory
  set(REG_R0 + 2, 7);
  exec({0x93, R2, 0x21});
  EXPECT_TRUE(raised(CPU68_ADDRESS_ERROR));
}

TEST_F(Integer, TestAndSet) {
  set(REG_R0 + 1, kData);
  put(kData, {0x05});
  exec({0x11, 0x21});  // TAS.B (R1)
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(byte_at(kData), 0x85);
  // The flags describe the byte before bit 7 was set: 05 is positive, while 85 would have set N.
  EXPECT_EQ(flags(), "nzvc");
  exec({0x11, 0x11});  // TAS.B R1: a register has no memory location
  EXPECT_TRUE(raised(CPU68_ADDRESS_ERROR));
}

TEST_F(Integer, StatusRegisterWrites) {
  // MOVE.B to CCR replaces the low byte in user mode too.
  set(REG_SR, SR_R);
  exec({0x13, 0x1F, 0xFF, 0x5E});
  EXPECT_EQ(get(REG_SR), SR_R | 0xFF);

  // MOVE.L with S clear from supervisor mode switches to the user stack.
  SetUp();
  set(REG_R0 + 1, 0x0F);
  log_captured();
  exec({0x93, R1, 0x5E});
  EXPECT_EQ(get(REG_SR), 0x0F);
  // Clearing S exchanges the stacks: SP takes the user stack and the supervisor one is kept in
  // SSP.
  EXPECT_EQ(get(REG_SP), kUserStack);
  EXPECT_EQ(get(REG_SSP), kSupervisorStack);
  EXPECT_NE(log_captured().find("cpu68_SetResultLongNZ: Switching to User-Mode, PC = $"), std::string::npos);

  // MOVE.X with S set from user mode is refused.
  SetUp();
  set(REG_SR, 0);
  set(REG_SP, kUserStack);
  set(REG_SSP, kSupervisorStack);
  set(REG_R0 + 1, SR_S | 0x0F);
  log_captured();
  exec({0xD3, R1, 0x5E});
  EXPECT_TRUE(raised(CPU68_PRIVILEGE_VIOLATION));
  EXPECT_EQ(get64(get(REG_SP) + 24), 0u);  // the SR in the frame: unchanged
  EXPECT_NE(log_captured().find("cpu68_SetResultExtendedNZ: Privilege violation, PC = $"), std::string::npos);
}

TEST_F(Integer, ExchangeSwapsAndKeepsFlags) {
  set(REG_SR, SR_S | SR_N | SR_C);
  set(REG_R0 + 1, 1);
  set(REG_R0 + 2, 0);
  exec({0xCE, R1, R2});
  EXPECT_EQ(get(REG_R0 + 1), 0);
  EXPECT_EQ(get(REG_R0 + 2), 1);
  // Z stays clear although a zero was moved, and N and C survive.
  EXPECT_EQ(flags(), "NzvC");
}

// Exchanging SR must not put SR back afterwards: that would undo the
// exchange and leave supervisor mode on the user stack.
TEST_F(Integer, ExchangeWithStatusRegisterIsNotUndone) {
  set(REG_R0 + 1, SR_R | SR_Z);  // user mode
  // Read before the exchange, since afterwards SR holds the value from R1.
  const int64_t old_sr = get(REG_SR);
  exec({0x8E, 0x5E, R1});  // EXG.L SR,R1
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(get(REG_SR), SR_R | SR_Z);
  EXPECT_EQ(get(REG_R0 + 1), old_sr);
  EXPECT_EQ(get(REG_SP), kUserStack);
  EXPECT_EQ(get(REG_SSP), kSupervisorStack);
}

// A failed write leaves both operands as they were: no register loses its
// value whichever of the two writes fails.
TEST_F(GuardedPage, ExchangeWithFailingWriteLosesNothing) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
  };
  // 0x22 is (R2), the protected cell, standing once as the second and once as the first operand,
  // so both write orders are covered.
  const Case cases[] = {{"first write fails", {0xCE, R1, 0x22}}, {"second write fails", {0xCE, 0x22, R1}}};
  for (const auto& c : cases) {
    SetUp();
    protect(0xA1);  // read rights only
    set(REG_R0 + 1, 0x2222);
    set(REG_R0 + 2, kAddress);
    set(REG_SR, SR_S | SR_V);
    place(c.bytes);
    step();
    EXPECT_TRUE(raised(CPU68_PRIVILEGE_VIOLATION)) << c.what;
    EXPECT_EQ(get(REG_R0 + 1), 0x2222) << c.what;
    EXPECT_EQ(get64(kAddress), 0x1111111111111111u) << c.what;
    // The SR saved in the exception frame still has V set, so the abandoned exchange did not touch
    // the flags either.
    EXPECT_EQ(get64(get(REG_SP) + 24), static_cast<uint64_t>(SR_S | SR_V)) << c.what;
    TearDown();
  }
}

TEST_F(Integer, ClearExtendedLogsItsFailures) {
  log_captured();
  exec({0xC8, 0x03});  // CLR.X with an immediate
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
  // An immediate cannot be written to; the illegal-instruction code -3 stands in the log both as
  // the destination's error and as its address.
  EXPECT_NE(log_captured().find("cpu68_CMD00_C8: destination = Error = -3, address = -3"), std::string::npos);
}

}  // namespace
