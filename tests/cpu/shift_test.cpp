/*
 * Runs the shift and rotate instructions in the guest and compares the results and flags with a
 * model that moves one bit per step. A short table pins notable cases by hand, a sweep then covers
 * every size with many values, counts and both carry states, and the last test uses a memory
 * operand and a forbidden destination. The model has to stay independent of the code under test,
 * or both could share the same mistake.
 */
#include <random>

#include "guest.h"

namespace {

using Shift = Guest;

// Operand bytes for the instruction stream; set and get take the plain register numbers 1 and 2
// instead.
constexpr int R1 = 0x11, R2 = 0x12;
constexpr int kSizes[4] = {SIZE_B, SIZE_W, SIZE_L, SIZE_X};

enum class Op { Asl, Asr, Lsr, Rolc, Rorc };
struct OpInfo {
  Op op;
  // The SIZE_ constants are added to this number to reach the wider forms.
  int command;  // size B
  const char* name;
};
constexpr OpInfo kOps[] = {
    {Op::Asl, 5, "ASL"}, {Op::Asr, 16, "ASR"}, {Op::Lsr, 18, "LSR"}, {Op::Rolc, 26, "ROLC"}, {Op::Rorc, 27, "RORC"}};

// N and Z are missing because they follow from the value.
struct Result {
  uint64_t value;
  bool v, c;
};

// One bit at a time, exactly as the instructions are described.
Result reference(Op op, int size, uint64_t d, int count, bool carry) {
  const int w = 8 * cpu68_SizeBytes(size);
  // Width 64 is handled apart since shifting a 64-bit value by 64 is undefined in C++.
  const uint64_t mask = w == 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1;
  auto sign_of = [w](uint64_t x) { return ((x >> (w - 1)) & 1) != 0; };
  d &= mask;
  // Taken before the loop: ASR fills with the original sign, and V is judged against it.
  const bool sign = sign_of(d);
  bool v = false;
  // With a count of 0 the loop doesn't run, so the rotates return the incoming carry and the
  // shifts return a cleared one.
  bool c = (op == Op::Rolc || op == Op::Rorc) ? carry : false;
  for (int i = 0; i < count; ++i) {
    bool out;
    switch (op) {
      case Op::Asl:
        out = sign_of(d);
        d = (d << 1) & mask;
        break;
      case Op::Asr:
        out = d & 1;
        d = (d >> 1) | (sign ? uint64_t{1} << (w - 1) : 0);
        break;
      case Op::Lsr:
        out = d & 1;
        d >>= 1;
        break;
      case Op::Rolc:
        out = sign_of(d);
        // c still holds the bit from the previous step here; it is replaced only after the switch,
        // which makes carry and value one ring of w + 1 bits.
        d = ((d << 1) | (c ? 1 : 0)) & mask;
        break;
      default:
        out = d & 1;
        d = (d >> 1) | (c ? uint64_t{1} << (w - 1) : 0);
        break;
    }
    c = out;
    // V sticks once the sign has differed at any step. ROLC.B of 0x80 by 9 passes through 0x00 and
    // comes back to 0x80, but V stays set.
    if (op != Op::Asr && op != Op::Lsr && sign_of(d) != sign) v = true;
  }
  return {d, v, c};
}

TEST_F(Shift, DocumentedResults) {
  struct Case {
    const char* what;
    int command;
    uint64_t count, value;
    bool carry;
    uint64_t expect;
    const char* expect_flags;
  };
  // A capital letter means the flag is set, a small one that it is clear. The count is taken
  // modulo 64 and not modulo the width, so 0x41 shifts by 1 while 40 on a long operand shifts
  // everything out.
  const Case cases[] = {
      {"ASL.B 40 by 1", 5, 1, 0x40, false, 0x80, "NzVc"},
      {"ASL.B 80 by 1", 5, 1, 0x80, false, 0x00, "nZVC"},
      {"LSR.W by 0", 18 + SIZE_W, 0, 0x8001, true, 0x8001, "Nzvc"},
      {"ROLC.B 80 by 1", 26, 1, 0x80, false, 0x00, "nZVC"},
      {"ROLC.B 80 by 9", 26, 9, 0x80, false, 0x80, "NzVc"},
      {"ROLC.B by 0 keeps C", 26, 0, 0x01, true, 0x01, "nzvC"},
      {"ASR.L by 40 fills with the sign", 16 + SIZE_L, 40, 0x80000000, false, 0xFFFFFFFF, "NzvC"},
      {"LSR.L by the width", 18 + SIZE_L, 32, 0x80000000, false, 0, "nZvC"},
      {"LSR.X count 0x40 is 0", 18 + SIZE_X, 0x40, 0x8000000000000000, true, 0x8000000000000000, "Nzvc"},
      {"ASL.W count 0x41 is 1", 5 + SIZE_W, 0x41, 0x0001, false, 0x0002, "nzvc"},
  };
  for (const auto& c : cases) {
    SetUp();
    set(1, static_cast<int64_t>(c.count));
    set(2, static_cast<int64_t>(c.value));
    set(REG_SR, SR_S | (c.carry ? int64_t{SR_C} : 0));
    exec({c.command, R1, R2});
    EXPECT_TRUE(no_exception()) << c.what;
    EXPECT_EQ(static_cast<uint64_t>(get(2)), c.expect) << c.what;
    EXPECT_EQ(flags(), c.expect_flags) << c.what;
  }
}

TEST_F(Shift, EveryCountMatchesTheBitByBitModel) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(0x5117);
  for (int size : kSizes) {
    const int w = 8 * cpu68_SizeBytes(size);
    const uint64_t mask = w == 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1;
    const uint64_t sign = uint64_t{1} << (w - 1);
    // Covers the edges of the width; sign >> 1 is the value whose top bit enters the sign after
    // one left shift.
    std::vector<uint64_t> values = {0, 1, sign, mask, sign | 1, sign >> 1, 0x5555555555555555 & mask,
                                    0xAAAAAAAAAAAAAAAA & mask};
    for (int i = 0; i < 6; ++i) values.push_back(random() & mask);
    for (const auto& info : kOps) {
      for (uint64_t value : values) {
        // Going past 63 checks the wrap: counts 64 to 70 must act like 0 to 6.
        for (int count = 0; count <= 70; ++count) {
          for (bool carry : {false, true}) {
            const uint64_t upper = 0x0123456789ABCDEF & ~mask;  // must survive the sized store
            set(1, count);
            set(2, static_cast<int64_t>(upper | value));
            set(REG_SR, SR_S | (carry ? int64_t{SR_C} : 0) | SR_N | SR_Z | SR_V);
            set(REG_EXCEPTION, 0);
            // N, Z and V were set beforehand, so an instruction that doesn't clear them is caught.
            exec({info.command + size, R1, R2});
            Result r = reference(info.op, size, value, count & 63, carry);
            std::string what = std::string(info.name) + "." + cpu68_SizeLetter(size) + " of " +
                               std::to_string(value) + " by " + std::to_string(count) + " C=" +
                               std::to_string(carry);
            ASSERT_EQ(get(REG_EXCEPTION), 0) << what;
            ASSERT_EQ(static_cast<uint64_t>(get(2)), upper | r.value) << what;
            ASSERT_EQ(flag(SR_C), r.c) << what;
            ASSERT_EQ(flag(SR_V), r.v) << what;
            ASSERT_EQ(flag(SR_Z), r.value == 0) << what;
            ASSERT_EQ(flag(SR_N), (r.value & sign) != 0) << what;
          }
        }
      }
    }
  }
}

TEST_F(Shift, MemoryOperandAndImmediateDestination) {
  // ASL.W #2,(R4)
  set(4, kData);
  put(kData, {0x12, 0x34});
  // The quick count 2 turns 0x1234 into 0x48D0, written back high byte first.
  exec({5 + SIZE_W, 0x02, 0x24});
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(byte_at(kData), 0x48);
  EXPECT_EQ(byte_at(kData + 1), 0xD0);

  // An immediate is no destination.
  SetUp();
  set(REG_SR, SR_S | SR_C);
  // 0x2F encodes an immediate word, which LSR can read but not write.
  exec({18, 0x01, 0x2F, 0x00, 0x00});
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
}

}  // namespace
