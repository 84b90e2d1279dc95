/*
 * Runs the instructions that change, clear, set or test a single bit, one at a time, and compares
 * the result and the flags with tables. Each table row resets the guest, loads registers and SR,
 * places the encoded bytes and makes one step. Register operands come first, then SR as source and
 * destination, where mode and privilege matter, and finally memory operands.
 */
#include "guest.h"

namespace {

using Bit = Guest;

// These are operand bytes. $1F has two roles in the tables: as a destination it is VOID, and as
// the first operand it says that the bit number follows in a byte of its own. Small bit numbers,
// such as $05, are written directly as the operand.
constexpr int R1 = 0x11, R2 = 0x12, R3 = 0x13, SR = 0x5E, VOID = 0x1F;
// The four opcodes differ in their top two bits alone.
constexpr int BITCHG = 0x07, BITCLR = 0x47, BITSET = 0x87, BITTST = 0xC7;

// Z reports the bit as it was before the operation: setting bit 3 of $10 gives $18 with Z, setting
// bit 4 leaves $10 without Z. The writing forms clear N, V and C, while BITTST keeps V and C and
// stores nothing, so R3 stays $5555. A bit number of $141 counts as $141 AND 63 = 1.
TEST_F(Bit, ChangeClearSetAndTest) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    uint64_t r1, r2;
    int64_t sr_in;  // flags coming in (supervisor mode is added)
    uint64_t expect_r3;
    int64_t expect_low_sr;  // SR bits 0..7 afterwards
  };
  const uint64_t negative = 0x8000000000000001;
  const Case cases[] = {
      {"BITSET of a clear bit sets Z", {BITSET, R1, R2, R3}, 3, 0x10, 0xFF, 0x18, SR_Z},
      {"BITSET of a set bit clears the flags", {BITSET, R1, R2, R3}, 4, 0x10, 0xFF, 0x10, 0},
      {"BITCLR", {BITCLR, R1, R2, R3}, 63, negative, 0, 1, 0},
      {"BITCHG of a clear bit", {BITCHG, R1, R2, R3}, 1, 1, SR_N, 3, SR_Z},
      {"bit number AND 63", {BITCHG, R1, R2, R3}, 0x141, 1, 0, 3, SR_Z},
      {"quick immediate bit number", {BITSET, 0x05, R2, R3}, 0, 0, 0, 0x20, SR_Z},
      {"BITTST bit 63 of a negative value", {BITTST, R1, R2}, 63, negative, SR_Z | SR_N | SR_V | SR_C, 0x5555,
       SR_V | SR_C},
      {"BITTST of a clear bit", {BITTST, R1, R2}, 2, negative, SR_N | SR_C, 0x5555, SR_Z | SR_C},
  };
  for (const auto& c : cases) {
    SetUp();
    set(1, static_cast<int64_t>(c.r1));
    set(2, static_cast<int64_t>(c.r2));
    set(3, 0x5555);
    set(REG_SR, SR_S | c.sr_in);
    place(c.bytes);
    step();
    EXPECT_TRUE(no_exception()) << c.what;
    EXPECT_EQ(static_cast<uint64_t>(get(3)), c.expect_r3) << c.what;
    EXPECT_EQ(get(REG_SR) & 0xFF, c.expect_low_sr) << c.what;
    EXPECT_EQ(static_cast<uint64_t>(get(2)), c.r2) << c.what;
  }
}

// With SR as the destination the flags are the result itself, so Z does not report the old bit:
// SETV on a clear V sets V and nothing else. User mode may change E and the flags but not S. The
// -1 marks rows that end in an exception, where SR is not compared.
TEST_F(Bit, StatusRegisterForms) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int64_t sr_in;
    int64_t expect_sr;
    int64_t exception;
  };
  const int64_t flags = SR_N | SR_Z | SR_V;
  const Case cases[] = {
      {"SETC sets only C", {BITSET, 0x00, SR, SR}, SR_S | flags, SR_S | flags | SR_C, 0},
      {"CLRC clears only C", {BITCLR, 0x00, SR, SR}, SR_S | flags | SR_C, SR_S | flags, 0},
      {"SETV", {BITSET, 0x01, SR, SR}, SR_S, SR_S | SR_V, 0},
      {"CLRV in user mode", {BITCLR, 0x01, SR, SR}, SR_V | SR_C, SR_C, 0},
      {"SETE in user mode", {BITSET, VOID, 0x18, SR, SR}, SR_C, SR_E | SR_C, 0},
      {"CLRE", {BITCLR, VOID, 0x18, SR, SR}, SR_S | SR_E, SR_S, 0},
      {"SETS in user mode is privileged", {BITSET, VOID, 0x1F, SR, SR}, SR_Z, -1, CPU68_PRIVILEGE_VIOLATION},
      {"a result to VOID is illegal", {BITSET, 0x00, R2, VOID}, SR_S, -1, CPU68_ILLEGAL_INSTRUCTION},
  };
  for (const auto& c : cases) {
    // SR is written directly here, which does not swap stacks, so SP is chosen to fit the mode of
    // the row.
    SetUp();
    set(REG_SR, c.sr_in);
    set(REG_SP, (c.sr_in & SR_S) ? kSupervisorStack : kUserStack);
    set(REG_SSP, kSupervisorStack);
    place(c.bytes);
    step();
    if (c.exception != 0) {
      EXPECT_TRUE(raised(c.exception)) << c.what;
    } else {
      EXPECT_TRUE(no_exception()) << c.what;
      EXPECT_EQ(get(REG_SR), c.expect_sr) << c.what;
    }
  }
}

// Leaving supervisor mode by writing SR must swap the stack pointers too: SP becomes the user's,
// and SSP keeps the supervisor stack for the next exception taken in user mode.
TEST_F(Bit, ClearingSInSupervisorModeSwitchesToTheUserStack) {
  set(REG_SR, SR_S | SR_C);
  exec({BITCLR, VOID, 0x1F, SR, SR});  // CLRS
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(get(REG_SR), SR_C);
  EXPECT_EQ(get(REG_SP), kUserStack);
  EXPECT_EQ(get(REG_SSP), kSupervisorStack);
}

TEST_F(Bit, MemoryOperands) {
  // BITSET.X #0,(R4),8(R4): reads 64 bits, writes 64 bits.
  set(4, kData);
  put64(kData, 0x0102030405060708);
  // The result goes to kData + 8 while the source at kData must keep its value. Bit 0 of the final
  // $08 is clear, so the last byte stored is $09.
  exec({BITSET, 0x00, 0x24, 0x64, 0x08});
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(get64(kData + 8), 0x0102030405060709u);
  EXPECT_EQ(get64(kData), 0x0102030405060708u);
  EXPECT_EQ(get(REG_SR) & 0xFF, SR_Z);  // bit 0 was clear
}

}  // namespace
