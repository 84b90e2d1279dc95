#include <string>

#include "memory_fixture.h"

namespace {

using Access = MemoryTest;

TEST_F(Access, BigEndianAcrossWidths) {
  ASSERT_EQ(mmu_SetExtended(0x1000, 0x0102030405060708ull, true), 0);
  EXPECT_EQ(mmu_GetByte(0x1000, true), 0x01);
  EXPECT_EQ(mmu_GetWord(0x1006, true), 0x0708);
  EXPECT_EQ(mmu_GetLong(0x1002, true), 0x03040506);
  EXPECT_EQ(mmu_GetExtended(0x1000, false).Value, 0x0102030405060708ull);
  ASSERT_EQ(mmu_SetWord(0x2001, 0xFFFFABCD, false), 0);  // only the low 16 bits, odd address
  EXPECT_EQ(mmu_GetByte(0x2001, false), 0xAB);
  EXPECT_EQ(mmu_GetByte(0x2002, false), 0xCD);
  EXPECT_EQ(mmu_GetByte(0x2003, false), 0xFF);
  ASSERT_EQ(mmu_SetLong(0x3000, 0x1122334455667788ull, false), 0);
  EXPECT_EQ(mmu_GetLong(0x3000, false), 0x55667788);
  ASSERT_EQ(mmu_SetByte(0x3000, 0x1FF, false), 0);
  EXPECT_EQ(mmu_GetByte(0x3000, false), 0xFF);
  EXPECT_EQ(log(), "");
}

TEST_F(Access, FreshMemoryReadsAllOnes) {
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, true), 0xFF);
  EXPECT_EQ(mmu_GetLong(0x123456, true), 0xFFFFFFFF);
  mmu_Extended x = mmu_GetExtended(0x10, true);
  EXPECT_EQ(x.Status, 0);
  EXPECT_EQ(x.Value, ~0ull);
}

// Fresh pages share their bytes until written: a write must reach only its
// own page (also at the edges of the shared chunks), and a reset must bring
// back $FF in every written page of every region.
TEST_F(Access, WritesStayInTheirPageAndResetRefills) {
  mmu_CreateTerminalMemory();
  const int64_t addresses[] = {0, 0xFFFFF, 0x100000, 0x1FFFFF, 0x3FFFFFF};
  for (int64_t a : addresses) ASSERT_EQ(mmu_SetByte(a, 0x5A, true), 0);
  for (int64_t a : addresses) EXPECT_EQ(mmu_GetByte(a, true), 0x5A) << a;
  EXPECT_EQ(mmu_GetByte(0x1, true), 0xFF);
  EXPECT_EQ(mmu_GetByte(0x100001, true), 0xFF);
  EXPECT_EQ(mmu_GetByte(0x200000, true), 0xFF);
  EXPECT_EQ(rom_memory[0], 0xFF);
  EXPECT_EQ(t_memory[0x100000], 0xFF);
  rom_memory[5] = 1;
  t_memory[MMU_TERMINAL_SIZE - 1] = 2;
  mmu_Reset();
  mmu_Init(6, 16);
  for (int64_t a : addresses) EXPECT_EQ(mmu_GetByte(a, true), 0xFF) << a;
  EXPECT_EQ(rom_memory[5], 0xFF);
  EXPECT_EQ(t_memory[MMU_TERMINAL_SIZE - 1], 0xFF);
}

struct BoundCase {
  int64_t address;
  int size;
  int64_t expected;
};

TEST_F(Access, PhysicalBoundOfCpuMemory) {
  const BoundCase cases[] = {
      {0x3FFFFFF, 1, 0xFF}, {0x3FFFFFE, 2, 0xFFFF}, {0x3FFFFFF, 2, -1}, {0x3FFFFFC, 4, 0xFFFFFFFF},
      {0x3FFFFFD, 4, -1},   {0x3FFFFF9, 8, -1},     {0x4000000, 1, -1},
  };
  for (const auto& c : cases) {
    int64_t got = c.size == 1 ? mmu_GetByte(c.address, true)
                  : c.size == 2 ? mmu_GetWord(c.address, true)
                  : c.size == 4 ? mmu_GetLong(c.address, true)
                                : mmu_GetExtended(c.address, true).Status;
    EXPECT_EQ(got, c.expected) << std::hex << c.address << " size " << c.size;
  }
  for (const auto& c : cases) {
    int64_t wrote = c.size == 1 ? mmu_SetByte(c.address, 0, true)
                    : c.size == 2 ? mmu_SetWord(c.address, 0, true)
                    : c.size == 4 ? mmu_SetLong(c.address, 0, true)
                                  : mmu_SetExtended(c.address, 0, true);
    EXPECT_EQ(wrote, c.expected < 0 ? -1 : 0) << std::hex << c.address << " size " << c.size;
  }
  EXPECT_EQ(log(), "");  // bound failures are silent
  // A failed write stores nothing, not even its first bytes.
  EXPECT_EQ(mmu_GetByte(0x3FFFFFD, true), 0);
}

TEST_F(Access, VirtualRangeFailuresAreLogged) {
  EXPECT_EQ(mmu_GetByte(int64_t{1} << 40, true), -1);
  EXPECT_EQ(log(), "mmu_GetByte: Address not in virtual address range ($0000010000000000)\n");
  log_capture_begin();
  EXPECT_EQ(mmu_GetWord(-1, true), -1);
  EXPECT_EQ(mmu_SetLong(-2, 0, true), -1);
  mmu_Extended x = mmu_GetExtended(-1, true);
  EXPECT_EQ(x.Status, -1);
  EXPECT_EQ(x.Value, ~0ull);
  EXPECT_EQ(log(),
            "mmu_GetWord: Address not in virtual address range ($FFFFFFFFFFFFFFFF)\n"
            "mmu_SetLong: Address not in virtual address range ($FFFFFFFFFFFFFFFE)\n"
            "mmu_GetExtended: Address not in virtual address range ($FFFFFFFFFFFFFFFF)\n");
}

TEST_F(Access, UnmappedPagesFailSilently) {
  EXPECT_EQ(mmu_GetByte(0x10000000, true), -1);
  EXPECT_EQ(mmu_SetExtended(0x10000000, 1, true), -1);
  EXPECT_EQ(mmu_GetExtended(0x10000000, true).Status, -1);
  EXPECT_EQ(log(), "");
}

struct RightsCase {
  uint32_t low;  // entry low byte: rights and region
  bool supervisor;
  int64_t read, write;
};

TEST_F(Access, RightsPerPrivilege) {
  const RightsCase cases[] = {
      {0xC1, true, 0xFF, 0},   {0xC1, false, -2, -2},  {0x31, false, 0xFF, 0}, {0x31, true, -2, -2},
      {0xA1, true, 0xFF, -2},  {0x21, false, 0xFF, -2}, {0x51, true, -2, 0},    {0x11, false, -2, 0},
      {0xF0, true, -1, -1},  // region code 0 fails before the rights check
  };
  for (const auto& c : cases) {
    mmu_PageTable[0x300] = 5u << 8 | c.low;  // physical page 5 of the region
    int64_t address = 0x3000010;
    EXPECT_EQ(mmu_GetByte(address, c.supervisor), c.read) << std::hex << c.low;
    EXPECT_EQ(mmu_GetWord(address, c.supervisor), c.read < 0 ? c.read : 0xFFFF) << std::hex << c.low;
    EXPECT_EQ(mmu_SetLong(address, 0xFFFFFFFF, c.supervisor), c.write) << std::hex << c.low;
    EXPECT_EQ(mmu_GetExtended(address, c.supervisor).Status, c.read < 0 ? c.read : 0) << std::hex << c.low;
  }
  mmu_Extended denied = mmu_GetExtended(0x3000010, false);
  mmu_PageTable[0x300] = 5u << 8 | 0xC1;
  denied = mmu_GetExtended(0x3000010, false);
  EXPECT_EQ(denied.Status, -2);
  EXPECT_EQ(denied.Value, ~1ull);
}

TEST_F(Access, MultiByteAccessesFollowPhysicalNotVirtualPages) {
  mmu_PageTable[0x200] = 7u << 8 | 0xF1;  // virtual page 0x200 -> physical page 7
  mmu_PageTable[0x201] = 2u << 8 | 0xF1;  // the next virtual page maps elsewhere
  ASSERT_EQ(mmu_SetLong(0x200FFFE, 0xAABBCCDD, true), 0);
  EXPECT_EQ(mmu_GetByte(0x7FFFE, true), 0xAA);
  EXPECT_EQ(mmu_GetByte(0x80001, true), 0xDD);  // physical page 8, not 2
  EXPECT_EQ(mmu_GetByte(0x20000, true), 0xFF);
}

TEST_F(Access, TerminalAndRomRegions) {
  ASSERT_TRUE(mmu_AllocateHardware(2, 0x1000000, 0x10000000));
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x1000000, 0x20000000));
  log();
  log_capture_begin();
  EXPECT_EQ(mmu_SetWord(0x10000000, 0x1234, false), 0);
  EXPECT_EQ(t_memory[0], 0x12);
  EXPECT_EQ(mmu_SetLong(0x20FFFFFC, 0x01020304, false), 0);  // ROM pages are writable
  EXPECT_EQ(rom_memory[0xFFFFFF], 0x04);
  EXPECT_EQ(mmu_GetWord(0x20FFFFFF, false), -1);  // past the 16 MB bound
  EXPECT_EQ(mmu_GetWord(0x10FFFFFF, false), -1);  // t_memory's extra 15 bytes are not reachable
  // Region codes 6 and 7 reach the terminal and ROM regions through their two low bits,
  // except for byte reads, which serve codes 1 to 5 only.
  ASSERT_EQ(mmu_SetWord(0x20000000, 0x5678, true), 0);
  mmu_PageTable[0x300] = 0xF7;
  EXPECT_EQ(mmu_GetWord(0x3000000, true), 0x5678);
  EXPECT_EQ(mmu_GetByte(0x3000000, true), -1);
}

TEST_F(Access, PageTableWindowIsReadOnlyAndByteWide) {
  ASSERT_TRUE(mmu_AllocateHardware(4, 0x40000, 0x30000000));
  log();
  log_capture_begin();
  EXPECT_EQ(mmu_GetByte(0x30000000, true), 0);     // entry 0 = 0x000000F1, bits 31..24
  EXPECT_EQ(mmu_GetByte(0x30000003, true), 0xF1);  // its low byte
  EXPECT_EQ(mmu_GetByte(0x30000006, true), 0x01);  // entry 1 = 0x000001F1
  EXPECT_EQ(mmu_GetByte(0x30000003, false), -2);   // supervisor only
  // Wider reads and all writes never reach the page table, nor CPU memory.
  EXPECT_EQ(mmu_GetWord(0x30000000, true), -1);
  EXPECT_EQ(mmu_SetByte(0x30000000, 0, true), -1);
  EXPECT_EQ(mmu_PageTable[0], 0xF1u);
}

TEST_F(Access, IoWindowServesSlotsForBytesOnly) {
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x80000, 0x40000000));
  log();
  // Writes and wide reads on the I/O window must not land in the low CPU memory.
  EXPECT_EQ(mmu_SetLong(0x40000000, 0x12345678, true), -1);
  EXPECT_EQ(mmu_GetWord(0x40000000, true), -1);
  EXPECT_EQ(mmu_GetLong(0x0, true), 0xFFFFFFFF);
  EXPECT_EQ(mmu_GetExtended(0x40000000, true).Status, -1);
  log_capture_begin();
  EXPECT_EQ(mmu_GetByte(0x40000000, false), -2);
}

}  // namespace
