// Blocks, memory manager, clocks and random numbers of the extended page.
#include <cstring>
#include <vector>

#include "cpu/clock_source.h"
#include "guest.h"

namespace {

// The clock source is global and would stay fixed for later tests, so it is reset after each one,
// even if the test failed halfway.
class Special : public Guest {
 protected:
  void TearDown() override {
    cpu68_ResetClockSource();
    Guest::TearDown();
  }
};

// The ends of CLRBLK and SETBLK are both part of the block, in either order. MOVEBLK picks its
// direction so that an overlap survives: moving 1 2 3 4 up by one gives 1 1 2 3 4, where an
// ascending copy would spread the first byte as 1 1 1 1 1. A count of zero or less moves nothing
// and raises nothing.
TEST_F(Special, BlockInstructions) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int64_t r0, r1, r2;
    std::vector<int> before;  // bytes at 0x2000..
    std::vector<int> after;
  };
  const Case cases[] = {
      {"CLRBLK with the ends swapped clears both ends", {0x01, 0x0D, At(0), At(1)}, 0x2003, 0x2001, 0,
       {1, 2, 3, 4, 5}, {1, 0, 0, 0, 5}},
      {"CLRBLK of one byte", {0x01, 0x0D, At(0), At(1)}, 0x2002, 0x2002, 0, {1, 2, 3}, {1, 2, 0}},
      {"SETBLK takes the low byte", {0x01, 0x0E, R(2), At(0), At(1)}, 0x2001, 0x2002, 0x1AB, {1, 2, 3, 4},
       {1, 0xAB, 0xAB, 4}},
      {"MOVEBLK up over itself copies descending", {0x01, 0x0F, R(2), At(0), At(1)}, 0x2000, 0x2001, 4,
       {1, 2, 3, 4, 5, 6}, {1, 1, 2, 3, 4, 6}},
      {"MOVEBLK down over itself copies ascending", {0x01, 0x0F, R(2), At(0), At(1)}, 0x2001, 0x2000, 4,
       {1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 5, 6}},
      {"MOVEBLK of 0 bytes", {0x01, 0x0F, R(2), At(0), At(1)}, 0x2000, 0x2002, 0, {1, 2, 3}, {1, 2, 3}},
      {"MOVEBLK of a negative count", {0x01, 0x0F, R(2), At(0), At(1)}, 0x2000, 0x2002, -1, {1, 2, 3},
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SetUp();
    for (size_t i = 0; i < c.before.size(); ++i) put(0x2000 + static_cast<int64_t>(i), {c.before[i]});
    set(0, c.r0);
    set(1, c.r1);
    set(2, c.r2);
    place(c.bytes);
    step();
    EXPECT_TRUE(no_exception()) << c.what;
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(byte_at(0x2000 + static_cast<int64_t>(i)), c.after[i]) << c.what << " byte " << i;
  }
}

// $2000 to $2010 with both ends is 17 bytes, an odd size that leaves a remainder after any wider
// stores. The $55 on either side shows that neither end is overrun.
TEST_F(Special, ClrblkOf17Bytes) {
  for (int64_t a = 0x1FFF; a <= 0x2011; ++a) put(a, {0x55});
  set(0, 0x2010);
  set(1, 0x2000);
  exec({0x01, 0x0D, At(0), At(1)});
  EXPECT_EQ(byte_at(0x1FFF), 0x55);
  for (int64_t a = 0x2000; a <= 0x2010; ++a) EXPECT_EQ(byte_at(a), 0) << std::hex << a;
  EXPECT_EQ(byte_at(0x2011), 0x55);
}

// A failing access ends the block with the bytes before it done.
TEST_F(Special, BlockStopsAtTheFailingByte) {
  // The block runs from top - 3 to top + 5, so three of its nine bytes can be stored before the
  // first failure.
  const int64_t top = MMU_CPU_SIZE;  // the first byte beyond stored memory
  for (int64_t a = top - 3; a < top; ++a) put(a, {0x77});
  set(0, top - 3);
  set(1, top + 5);
  exec({0x01, 0x0D, At(0), At(1)});
  EXPECT_LT(get(REG_EXCEPTION), 0);
  EXPECT_EQ(get(REG_PC), kHandler);
  for (int64_t a = top - 3; a < top; ++a) EXPECT_EQ(byte_at(a), 0) << std::hex << a;
}

// Stop (R cleared) ends a long block between two stretches, the bytes
// before it done; a block as long as a stretch is not cut.
TEST_F(Special, LongBlockEndsOnStop) {
  // The block is three stretches long, which leaves two places between stretches where a stop can
  // take effect.
  constexpr int64_t from = 0x100000, stretch = 0x10000;
  std::memset(cpu_memory + from, 0x33, 3 * stretch);
  set(REG_SR, SR_S);  // R clear: a stop was asked for
  set(0, from);
  set(1, from + 3 * stretch - 1);
  exec({0x01, 0x0D, At(0), At(1)});
  EXPECT_TRUE(no_exception());
  // R was clear from the start, yet the first stretch is done: the stop is looked at after a
  // stretch, not before. The next byte still holds $33.
  EXPECT_EQ(byte_at(from), 0);
  EXPECT_EQ(byte_at(from + stretch - 1), 0);
  EXPECT_EQ(byte_at(from + stretch), 0x33);

  set(REG_SR, SR_S | SR_R);
  set(0, from);
  set(1, from + 3 * stretch - 1);
  // The same block with R set runs through to its last byte.
  exec({0x01, 0x0D, At(0), At(1)});
  EXPECT_EQ(byte_at(from + 3 * stretch - 1), 0);
}

// With 16-bit pages the table has $1000000 entries, so that page number is the first one refused.
// Both a number past the end and a negative one must be caught before the table is indexed. In
// user mode the privilege violation comes even though the operands are in range.
TEST_F(Special, MemoryManagerChecks) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int64_t r0, r1;
    bool user;
    int64_t exception;
  };
  const Case cases[] = {
      {"MMUSET in user mode", {0x01, 0x10, R(0), At(1)}, 0, 0x100, true, CPU68_PRIVILEGE_VIOLATION},
      {"MMUSET beyond the table", {0x01, 0x10, R(0), At(1)}, 0, 0x1000000, false, CPU68_MMU_EXCEPTION},
      {"MMUGET beyond the table", {0x01, 0x11, At(1), R(0)}, 0, 0x1000000, false, CPU68_MMU_EXCEPTION},
      {"MMUGET of a negative page", {0x01, 0x11, At(1), R(0)}, 0, -1, false, CPU68_MMU_EXCEPTION},
      {"MMUBITS 7", {0x01, 0x12, R(0)}, 7, 0, false, CPU68_MMU_EXCEPTION},
      {"MMUBITS 33", {0x01, 0x12, R(0)}, 33, 0, false, CPU68_MMU_EXCEPTION},
      {"MMUINFO 6", {0x01, 0x14, R(0), R(1)}, 6, 0, false, CPU68_MMU_EXCEPTION},
      {"MMUINFO in user mode", {0x01, 0x14, R(0), R(1)}, 0, 0, true, CPU68_PRIVILEGE_VIOLATION},
  };
  for (const Case& c : cases) {
    SetUp();
    set(0, c.r0);
    set(1, c.r1);
    if (c.user) set(REG_SR, 0);
    place(c.bytes);
    step();
    EXPECT_TRUE(raised(c.exception)) << c.what << ": " << get(REG_EXCEPTION);
    // A refused MMUBITS must leave the page size as it was.
    EXPECT_EQ(mmu_PageBits, 16) << c.what;
  }
}

TEST_F(Special, MmusetAndMmugetRoundTrip) {
  // The page table is global, so the entry is kept here and put back at the end for the tests that
  // follow.
  const uint32_t saved = mmu_PageTable[0x300];
  set(0, 0x123456F1);
  set(1, 0x300);
  exec({0x01, 0x10, R(0), At(1)});
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(mmu_PageTable[0x300], 0x123456F1u);
  set(2, -1);
  // R2 starts as -1 to make the width of the store visible: the 32-bit entry replaces the lower
  // half and the upper half stays $FFFFFFFF.
  exec({0x01, 0x11, At(1), R(2)});
  EXPECT_EQ(get(2), static_cast<int64_t>(0xFFFFFFFF123456F1));  // the L writer keeps the upper half
  mmu_PageTable[0x300] = saved;
}

// What a new user tries first: map a page with MMUSET, then use it.
TEST_F(Special, MmusetMapsAPageForUse) {
  // The physical page number sits above the low byte of the entry, which gives $3FF1 here. Address
  // $50000010 then splits into page $5000 and offset $10, and lands at $3F0010 in CPU memory.
  constexpr int64_t page = 0x5000, physical = 0x3F;  // the last 64 KB of CPU memory
  set(0, physical << 8 | 0xF1);
  set(1, page);
  exec({0x01, 0x10, R(0), At(1)});
  ASSERT_TRUE(no_exception());
  const int64_t address = page << 16 | 0x10;
  // One write through the mapping is checked twice, in the memory array itself and by reading back
  // through the same mapping, so both directions of the translation are covered.
  EXPECT_EQ(mmu_SetByte(address, 0x5A, true), 0);
  EXPECT_EQ(cpu_memory[physical << 16 | 0x10], 0x5A);
  EXPECT_EQ(mmu_GetByte(address, false), 0x5A);
  mmu_PageTable[page] = 0;
}

// Index 0 gives the page bits and index 3 the start of the ROM. R1 starts as -7 so that the 0
// expected for index 1 has to be written by the instruction.
TEST_F(Special, MmuinfoStoresAndLogs) {
  struct Case {
    int64_t index;
    int64_t expected;
  };
  mmu_RomStart = 0x30000;
  for (const Case& c : {Case{0, 16}, Case{1, 0}, Case{3, 0x30000}}) {
    SetUp();
    set(0, c.index);
    set(1, -7);
    exec({0x01, 0x14, R(0), R(1)});
    EXPECT_TRUE(no_exception()) << c.index;
    EXPECT_EQ(get(1), c.expected) << c.index;
    EXPECT_NE(log_captured().find("cpu68_CMD00_114: Source = " + std::to_string(c.index) +
                                  ", DestinationAddr = -11, error = 0\n"),
              std::string::npos);
  }
  mmu_RomStart = 0;
}

// The mapping must fit the virtual space of the page size in force: at 8-bit
// pages that is 4 GB, far below a fixed bound on the start.
TEST_F(Special, MmuallocRefusesMappingsBeyondTheVirtualSpace) {
  struct Case {
    const char* what;
    int64_t bits;
    int64_t size, start;
    int64_t exception;
  };
  const Case cases[] = {
      {"below $10000", 16, 0x10000, 0xFF00, CPU68_MMU_EXCEPTION},
      {"16-bit pages, past the last page", 16, 0x20000, (int64_t{1} << 40) - 0x10000, CPU68_MMU_EXCEPTION},
      {"8-bit pages, beyond 4 GB", 8, 0x100, int64_t{1} << 32, CPU68_MMU_EXCEPTION},
      {"8-bit pages, running past 4 GB", 8, 0x200, (int64_t{1} << 32) - 0x100, CPU68_MMU_EXCEPTION},
      {"8-bit pages, fits", 8, 0x100, 0x20000, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // The page size is set after SetUp and before the instruction runs, since both the limit and
    // the table index depend on it.
    ASSERT_TRUE(mmu_Init(6, c.bits));
    set(0, 3);  // the ROM region
    set(1, c.size);
    set(2, c.start);
    place({0x01, 0x13, R(0), R(1), At(2)});
    step();
    if (c.exception != 0) {
      EXPECT_TRUE(raised(c.exception)) << c.what;
    } else {
      EXPECT_TRUE(no_exception()) << c.what;
      // At 8-bit pages the start $20000 is entry $200. The comparison takes in the low byte alone
      // and leaves open which physical page was chosen.
      EXPECT_EQ(mmu_PageTable[c.start >> c.bits] & 0xFF, 0xF3u) << c.what;
    }
  }
  // Page size and ROM start are global, so the usual 16-bit pages are put back here.
  mmu_Init(6, 16);
  mmu_RomStart = 0;
}

TEST_F(Special, MmubitsChangesThePageSize) {
  set(0, 12);
  exec({0x01, 0x12, R(0)});
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(mmu_PageBits, 12);
  mmu_Init(6, 16);
}

// A fixed clock and random source.
int64_t fake_ns = 0;
// The values are handed out in order, and once they run out each further draw gives $100. A new
// list needs fake_next back at 0, or reading would start in the middle.
std::vector<uint64_t> fake_random;
size_t fake_next = 0;
uint32_t fake_seed = 0;

// The functions capture nothing and read the variables above, so a test moves the clock by
// assigning to them, even after the source is installed.
cpu68_ClockSource fake_source() {
  return {[] { return fake_ns; },
          [] { return cpu68_LocalTime{2026, 12, 13, 1, 22, 8, 5}; },
          [] { return fake_next < fake_random.size() ? fake_random[fake_next++] : uint64_t{0x100}; },
          [](uint32_t seed) { fake_seed = seed; }};
}

// GETCLOCK packs the local time with the year in the top 16 bits and one byte for each other
// field: 2026 is $07EA, then 12, 13, 1, 22, 8, 5 follow as 0C 0D 01 16 08 05. The counters start
// at the beginning of 2001 and drop the fraction, so 5.123456789 seconds read as 5123
// milliseconds.
TEST_F(Special, ClockAndRandomInstructions) {
  // The Unix time in seconds at which the guest's counters start.
  constexpr int64_t k2001 = 978307200;
  struct Case {
    const char* what;
    int command;
    int64_t ns;
    std::vector<uint64_t> random;
    uint64_t expected;
    const char* flags;
  };
  const Case cases[] = {
      {"CPUREV", 0x1F, 0, {}, 0x400000004, "nzvc"},
      {"GETCLOCK", 0x20, 0, {}, 0x07EA0C0D01160805, "nzvc"},
      {"SECONDS", 0x22, (k2001 + 5) * 1000000000 + 123456789, {}, 5, "nzvc"},
      {"MILLISEC", 0x23, (k2001 + 5) * 1000000000 + 123456789, {}, 5123, "nzvc"},
      {"MICROSEC", 0x24, (k2001 + 5) * 1000000000 + 123456789, {}, 5123456, "nzvc"},
      {"NANOSEC", 0x25, (k2001 + 5) * 1000000000 + 123456789, {}, 5123456789, "nzvc"},
      {"SECONDS at the epoch", 0x22, k2001 * 1000000000, {}, 0, "nZvc"},
      // t = 0x8000, r = 0x100: every byte (0x8000 * 0x100) >> 16 = 0x80.
      {"RANDOM", 0x26, 0x8000, {0x10100}, 0x8080808080808080, "Nzvc"},
      // The first byte's draw finds r = 0 and draws again; it comes first.
      {"RANDOM redraws a zero", 0x26, 0x8000, {0x30000, 0x40, 0x100}, 0x2080808080808080, "nzvc"},
  };
  for (const Case& c : cases) {
    SetUp();
    fake_ns = c.ns;
    // RANDOM uses the low 16 bits of each draw: $10100 counts as $100 and $30000 as 0, which is
    // drawn again. The $40 after it gives ($8000 * $40) >> 16 = $20 as the top byte, so N stays
    // clear in that row.
    fake_random = c.random;
    fake_next = 0;
    cpu68_SetClockSource(fake_source());
    set(1, -1);
    exec({0x01, c.command, R(1)});
    EXPECT_TRUE(no_exception()) << c.what;
    EXPECT_EQ(static_cast<uint64_t>(get(1)), c.expected) << c.what;
    EXPECT_EQ(flags(), c.flags) << c.what;
  }
}

TEST_F(Special, RandseedAndSetclock) {
  cpu68_SetClockSource(fake_source());
  set(0, static_cast<int64_t>(0x123456789ABCDEF0));
  exec({0x01, 0x27, R(0)});
  // The two halves are combined by exclusive or: $12345678 and $9ABCDEF0 give $88888888, and the
  // seed passed on is that value without its top bit.
  EXPECT_EQ(fake_seed, 0x08888888u);
  exec({0x01, 0x21, R(0)});
  EXPECT_TRUE(no_exception());
  EXPECT_NE(log_captured().find("cpu68_CMD00_121: SETCLOCK #$123456789ABCDEF0 (not implemented)\n"),
            std::string::npos);
}

}  // namespace
