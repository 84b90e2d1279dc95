// The fast path of the two-operand instructions must agree with the general
// routine: the same instruction with a register-indirect destination (fast)
// and with a zero displacement (general) gives the same memory and flags.
#include "guest.h"

namespace {

struct Outcome {
  uint64_t memory;
  int64_t sr, scratch, pc_advance;
};

class FastPath : public Guest {
 protected:
  static Outcome execute(const std::vector<int>& bytes, uint64_t r1, uint64_t memory, int64_t sr) {
    put64(kData, memory);
    set(REG_R0 + 1, static_cast<int64_t>(r1));
    set(REG_R0 + 2, kData);
    set(REG_SR, sr);
    set(REG_SCRATCH, 0);
    place(bytes);
    step();
    return {get64(kData), get(REG_SR), get(REG_SCRATCH), get(REG_PC) - kCode};
  }
};

TEST_F(FastPath, AgreesWithTheGeneralRoutine) {
  const int operations[] = {19, 2, 3, 28, 29, 9, 4, 25, 13};  // MOVE ADD ADDC SUB SUBC CMP AND OR EOR
  const uint64_t values[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFFFFFF, 0x8000000000000000,
                             0x7FFFFFFFFFFFFFFF, ~uint64_t{0}, 0x0123456789ABCDEF};
  for (int op : operations) {
    for (int size : {SIZE_B, SIZE_W, SIZE_L, SIZE_X}) {
      for (uint64_t a : values) {
        for (uint64_t b : values) {
          for (int64_t flags : {int64_t{0}, int64_t{SR_C}, int64_t{0xF}}) {
            const int64_t sr = SR_S | flags;
            Outcome fast = execute({op + size, 0x11, 0x22}, a, b, sr);
            Outcome general = execute({op + size, 0x11, 0x62, 0x00}, a, b, sr);
            ASSERT_EQ(fast.memory, general.memory) << op << " " << size << " " << a << " " << b;
            ASSERT_EQ(fast.sr, general.sr) << op << " " << size << " " << a << " " << b;
            ASSERT_EQ(fast.scratch, general.scratch) << op << " " << size << " " << a << " " << b;
            ASSERT_EQ(fast.pc_advance + 1, general.pc_advance);
            // A quick immediate (fast) and a byte immediate (general) as the source.
            Outcome quick = execute({op + size, 0x05, 0x22}, a, b, sr);
            Outcome byte = execute({op + size, 0x1F, 0x05, 0x22}, a, b, sr);
            ASSERT_EQ(quick.memory, byte.memory) << op << " " << size << " " << b;
            ASSERT_EQ(quick.sr, byte.sr) << op << " " << size << " " << b;
          }
        }
      }
    }
  }
}

// A refused route hands the instruction to the exact routine: the error of
// the access routine is raised and nothing is stored.
TEST_F(GuardedPage, RefusedAccessesRaiseTheMemoryError) {
  struct Case {
    const char* what;
    uint32_t rights;
    bool user;
    std::vector<int> bytes;
    int64_t error;
    const char* flags_after;  // in the frame's SR
  };
  const Case cases[] = {
      {"MOVE to a read-only page", 0xA1, false, {0x93, 0x11, 0x22}, -2, "nzVC"},
      {"ADD to a read-only page clears V and C", 0xA1, false, {0x82, 0x11, 0x22}, -2, "nzvc"},
      {"MOVE from a supervisor-only page in user mode", 0xC1, true, {0x93, 0x22, 0x11}, -2, "nzVC"},
      {"CMP with a page without rights", 0x01, false, {0x89, 0x11, 0x22}, -2, "nzVC"},
  };
  for (const auto& c : cases) {
    SetUp();
    protect(c.rights);
    set(REG_R0 + 1, 0x2222);
    set(REG_R0 + 2, kAddress);
    set(REG_SR, (c.user ? 0 : int64_t{SR_S}) | SR_V | SR_C);
    set(REG_SP, c.user ? kUserStack : kSupervisorStack);
    place(c.bytes);
    step();
    EXPECT_TRUE(raised(c.error)) << c.what;
    mmu_PageTable[kPage] = saved_;
    EXPECT_EQ(get64(kAddress), 0x1111111111111111u) << c.what;
    EXPECT_EQ(get(REG_R0 + 1), 0x2222) << c.what;
    int64_t frame_sr = static_cast<int64_t>(get64(get(REG_SP) + 24));
    std::string f;
    f += frame_sr & SR_N ? 'N' : 'n';
    f += frame_sr & SR_Z ? 'Z' : 'z';
    f += frame_sr & SR_V ? 'V' : 'v';
    f += frame_sr & SR_C ? 'C' : 'c';
    EXPECT_EQ(f, c.flags_after) << c.what;
    TearDown();
  }
}

}  // namespace
