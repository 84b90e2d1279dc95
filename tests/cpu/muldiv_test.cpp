/*
 * Checks signed and unsigned multiplication and division at the four operand sizes. R1 is the
 * source or divisor, R2 takes the low product or the quotient, and R3 the high product or the
 * remainder. A table fixes chosen results and flags, and two randomized tests recompute results
 * with 128-bit host arithmetic. The helpers cut values to the operand size and rebuild the full
 * register the guest should hold, since a sized store keeps the bits above it. The last tests
 * cover zero divisors, memory operands, an undecodable destination and the log lines.
 */
#include <random>

#include "guest.h"

namespace {

using MulDiv = Guest;
using u128 = unsigned __int128;
using i128 = __int128;

constexpr int R1 = 0x11, R2 = 0x12, R3 = 0x13, VOID = 0x1F;
constexpr int kSizes[4] = {SIZE_B, SIZE_W, SIZE_L, SIZE_X};
// These are the byte forms, in decimal; adding a SIZE_ constant selects another size, as in MULS +
// SIZE_X.
constexpr int MULS = 22, MULU = 23, DIVS = 11, DIVU = 12;

int width(int size) { return 8 * cpu68_SizeBytes(size); }
// SIZE_X is handled apart because shifting a 64-bit value by 64 is undefined in C++.
uint64_t mask(int size) { return size == SIZE_X ? ~uint64_t{0} : (uint64_t{1} << width(size)) - 1; }
// Reads the low bits of v as a two's complement number by subtracting 2^w when the sign bit is
// set: the byte 0xFD is 253 - 256 = -3. At 64 bits, 2^w no longer fits a 64-bit type, hence the
// 128-bit result.
i128 signed_of(uint64_t v, int size) {
  int w = width(size);
  v &= mask(size);
  bool negative = (v >> (w - 1)) & 1;
  return negative ? static_cast<i128>(v) - (static_cast<i128>(1) << w) : static_cast<i128>(v);
}
// The register after a sized store: the bits outside the size are kept.
uint64_t merged(uint64_t old, uint64_t value, int size) { return (old & ~mask(size)) | (value & mask(size)); }

// A value with a random number of significant bits, so that small, large
// and sign-bit values all occur.
uint64_t operand(std::mt19937_64& random) {
  uint64_t v = random();
  // keep runs from 0 to 64, and 64 is treated apart below to avoid a shift by the full width.
  int keep = static_cast<int>(random() % 65);
  v = keep == 64 ? v : v & ((uint64_t{1} << keep) - 1);
  // About a quarter of the values are inverted, which turns small numbers into small negative
  // ones; 0 becomes all ones, or -1.
  if (random() % 4 == 0) v = ~v;
  return v;
}

TEST_F(MulDiv, DocumentedResults) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    uint64_t r1, r2, r3;
    uint64_t expect_r2, expect_r3;
    const char* expect_flags;  // NZVC; C comes in set and must stay
  };
  const uint64_t ones = ~uint64_t{0};
  // For products V means that the high part is not zero, while N and Z follow the low part: 0x10 *
  // 0x10 is 0x100, so the byte is 00, the high part 01, and Z and V are set. A negative product
  // such as -3 * 5 has a high part of all ones and sets V too. For division V means a remainder:
  // -1 / 5 truncates to 0 and leaves -1, stored as 0xFF. Where both results name R2, only the
  // remainder stays: 7 / 2 leaves 1.
  const Case cases[] = {
      {"MULU.B 10*10", {MULU, R1, R2, R3}, 0x10, 0x10, 0, 0x00, 0x01, "nZVC"},
      {"MULS.X -3*5", {MULS + SIZE_X, R1, R2, R3}, ones - 2, 5, 0, ones - 14, ones, "NzVC"},
      {"MULS.W -1*-1", {MULS + SIZE_W, R1, R2, R3}, 0xFFFF, 0xFFFF, 0, 1, 0, "nzvC"},
      {"MULS.L high half is not 0", {MULS + SIZE_L, R1, R2, R3}, 0xFFFFFFFF, 2, 0, 0xFFFFFFFE, 0xFFFFFFFF, "NzVC"},
      {"MULU keeps upper register bits", {MULU + SIZE_W, R1, R2, R3}, 0x1000, 0xAAAA0010, 0xBBBB0000, 0xAAAA0000,
       0xBBBB0001, "nZVC"},
      {"MULU.X VOID high part", {MULU + SIZE_X, R1, R2, VOID}, ones, ones, 7, 1, 7, "nzVC"},
      {"DIVS.B -1/5", {DIVS, R1, R2, R3}, 5, 0xFF, 0, 0, 0xFF, "nZVC"},
      {"DIVS.W -6/3", {DIVS + SIZE_W, R1, R2, R3}, 3, 0xFFFA, 0x1234, 0xFFFE, 0, "NzvC"},
      {"DIVS.L min/-1 wraps", {DIVS + SIZE_L, R1, R2, R3}, 0xFFFFFFFF, 0x80000000, 9, 0x80000000, 0, "NzvC"},
      {"DIVS.X min/-1 wraps", {DIVS + SIZE_X, R1, R2, R3}, ones, uint64_t{1} << 63, 9, uint64_t{1} << 63, 0, "NzvC"},
      {"DIVU.L 7/2", {DIVU + SIZE_L, R1, R2, R3}, 2, 7, 0, 3, 1, "nzVC"},
      {"MODU.L stores only the remainder", {DIVU + SIZE_L, R1, R2, R2}, 2, 7, 0x55, 1, 0x55, "nzVC"},
      {"DIVU.W VOID remainder", {DIVU + SIZE_W, R1, R2, VOID}, 3, 10, 0x55, 3, 0x55, "nzVC"},
  };
  for (const auto& c : cases) {
    SetUp();
    set(1, static_cast<int64_t>(c.r1));
    set(2, static_cast<int64_t>(c.r2));
    set(3, static_cast<int64_t>(c.r3));
    set(REG_SR, SR_S | SR_C);
    place(c.bytes);
    step();
    EXPECT_TRUE(no_exception()) << c.what;
    EXPECT_EQ(static_cast<uint64_t>(get(2)), c.expect_r2) << c.what;
    EXPECT_EQ(static_cast<uint64_t>(get(3)), c.expect_r3) << c.what;
    EXPECT_EQ(flags(), c.expect_flags) << c.what;
    EXPECT_EQ(get(REG_PC), kCode + 4) << c.what;
  }
}

TEST_F(MulDiv, ProductsMatchA128BitReference) {
  // The fixed seed makes a failing operand pair come back on the next run.
  std::mt19937_64 random(0x68641);
  for (int size : kSizes) {
    for (bool is_signed : {false, true}) {
      for (int i = 0; i < 400; ++i) {
        SetUp();
        // h fills R3 with random old contents, so the check also shows that bits above the operand
        // size are kept there.
        uint64_t s = operand(random), d = operand(random), h = random();
        set(1, static_cast<int64_t>(s));
        set(2, static_cast<int64_t>(d));
        set(3, static_cast<int64_t>(h));
        exec({(is_signed ? MULS : MULU) + size, R1, R2, R3});
        // The signed product is formed in 128 bits, where even two 64-bit operands cannot
        // overflow. The cast keeps its bit pattern, so the shift by the width yields the high half
        // in two's complement.
        u128 p = is_signed ? static_cast<u128>(signed_of(s, size) * signed_of(d, size))
                           : static_cast<u128>(s & mask(size)) * static_cast<u128>(d & mask(size));
        uint64_t lo = static_cast<uint64_t>(p) & mask(size);
        uint64_t hi = static_cast<uint64_t>(p >> width(size)) & mask(size);
        std::string what = std::string(is_signed ? "MULS." : "MULU.") + cpu68_SizeLetter(size) + " " +
                           std::to_string(s) + " * " + std::to_string(d);
        // ASSERT ends the test at the first mismatch; otherwise one fault could be reported for
        // thousands of operand sets.
        ASSERT_EQ(static_cast<uint64_t>(get(2)), merged(d, lo, size)) << what;
        ASSERT_EQ(static_cast<uint64_t>(get(3)), merged(h, hi, size)) << what;
        ASSERT_EQ(flag(SR_V), hi != 0) << what;
        ASSERT_EQ(flag(SR_Z), lo == 0) << what;
        ASSERT_EQ(flag(SR_N), ((lo >> (width(size) - 1)) & 1) != 0) << what;
      }
    }
  }
}

TEST_F(MulDiv, QuotientsAndRemaindersMatchA128BitReference) {
  std::mt19937_64 random(0x68642);
  for (int size : kSizes) {
    for (bool is_signed : {false, true}) {
      for (int i = 0; i < 400; ++i) {
        SetUp();
        uint64_t s = operand(random), d = operand(random), h = random();
        // The divisor counts as zero when its sized part is zero: 0x100 is a zero divisor for a
        // byte operation.
        if ((s & mask(size)) == 0) s = 1;
        if (i == 0) s = mask(size);  // -1: the wrap-around case
        // With the divisor of all ones this is the smallest negative value divided by -1 in the
        // signed form. In the unsigned form the same bits are a dividend below the divisor, giving
        // quotient 0.
        if (i == 0) d = uint64_t{1} << (width(size) - 1);
        set(1, static_cast<int64_t>(s));
        set(2, static_cast<int64_t>(d));
        set(3, static_cast<int64_t>(h));
        exec({(is_signed ? DIVS : DIVU) + size, R1, R2, R3});
        uint64_t q, r;
        if (is_signed) {
          i128 sd = signed_of(d, size), ss = signed_of(s, size);
          i128 qq = sd / ss;  // exact in 128 bits, also for min / -1
          q = static_cast<uint64_t>(qq) & mask(size);
          // Derived from the truncated quotient, the remainder takes the sign of the dividend: -15
          // / 4 gives -3 and leaves -3.
          r = static_cast<uint64_t>(sd - qq * ss) & mask(size);
        } else {
          q = (d & mask(size)) / (s & mask(size));
          r = (d & mask(size)) % (s & mask(size));
        }
        std::string what = std::string(is_signed ? "DIVS." : "DIVU.") + cpu68_SizeLetter(size) + " " +
                           std::to_string(d) + " / " + std::to_string(s);
        ASSERT_TRUE(no_exception()) << what;
        ASSERT_EQ(static_cast<uint64_t>(get(2)), merged(d, q, size)) << what;
        ASSERT_EQ(static_cast<uint64_t>(get(3)), merged(h, r, size)) << what;
        ASSERT_EQ(flag(SR_V), r != 0) << what;
        ASSERT_EQ(flag(SR_Z), q == 0) << what;  // the quotient is written last
      }
    }
  }
}

TEST_F(MulDiv, DivisionByZeroWritesNothing) {
  for (int size : kSizes) {
    for (int op : {DIVS, DIVU}) {
      SetUp();
      set(1, static_cast<int64_t>(~mask(size)));  // zero in the size, not in the register
      set(2, 1234);
      set(3, 5678);
      set(REG_SR, SR_S | SR_N);
      exec({op + size, R1, R2, R3});
      EXPECT_TRUE(raised(CPU68_DIVISION_BY_ZERO)) << op << " " << size;
      EXPECT_EQ(get(2), 1234);
      EXPECT_EQ(get(3), 5678);
    }
  }
}

TEST_F(MulDiv, MemoryOperandsAndWriteErrors) {
  // MULU.W #3,(R4)+,(R4): the high part lands at the incremented address.
  set(4, kData);
  // As a word this is 0x8001, and times 3 it makes 0x18003. The low word 0x8003 goes back to
  // kData, and the high word 0x0001 replaces AA BB. R4 moves only once, by the 2 bytes of its
  // post-increment.
  put(kData, {0x80, 0x01, 0xAA, 0xBB});
  exec({MULU + SIZE_W, 0x03, 0x34, 0x24});
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(byte_at(kData), 0x80);
  EXPECT_EQ(byte_at(kData + 1), 0x03);
  EXPECT_EQ(byte_at(kData + 2), 0x00);
  EXPECT_EQ(byte_at(kData + 3), 0x01);
  EXPECT_EQ(get(4), kData + 2);

  // A destination that is an immediate cannot be decoded: nothing written.
  SetUp();
  set(2, 9);
  // R2 is a valid first destination, yet it keeps 9: the bad second destination is found before
  // either result is stored.
  exec({MULU, R1, R2, 0x2F, 0, 0});
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
  EXPECT_EQ(get(2), 9);
}

TEST_F(MulDiv, SignedFormsLogTheirOperands) {
  set(1, 5);
  set(2, 0xFD);
  exec({MULS, R1, R2, R3});
  EXPECT_NE(log_captured().find("MULS.B: Source = 5 Destination = -3 Result = -15"), std::string::npos)
      << log_captured();
  set(2, 0xFFF1);
  // R1 still holds 5 from the multiplication; 0xFFF1 is -15 as a word.
  exec({DIVS + SIZE_W, R1, R2, R3});
  EXPECT_NE(log_captured().find("DIVS.W: Source = 5, Destination = -15, Result = $"), std::string::npos)
      << log_captured();
}

}  // namespace
