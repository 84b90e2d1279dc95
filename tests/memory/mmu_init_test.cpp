/*
 * Checks how mmu_Init and mmu_AllocateHardware fill the page table, what they log and what they
 * refuse. An entry holds the physical page shifted left by 8, with rights and region code in the
 * low byte: 0x1F3 is page 1 of region 3. SetUp resets the memory and starts a log capture but
 * leaves mmu_Init to the test. Taking the log ends the capture, so a test begins a new one before
 * checking later messages.
 */
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "memory_fixture.h"

namespace {

class MmuInit : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_Reset();
    log_capture_begin();
  }
  void TearDown() override { log_capture_end(); }
};

TEST_F(MmuInit, StartUpMapsCpuMemoryAndLogsTheLayout) {
  ASSERT_TRUE(mmu_Init(6, 16));
  EXPECT_EQ(log_capture_end(),
            "mmu_Init: MMU-page-size:    16 bit (65.536 bytes), 16.777.216 total pages = 1.024 giga-bytes virtual memory\n"
            "mmu_Init: Available Memory: 1.024 pages cpu_memory (256 pages initialized), CPU68QV64\n"
            "mmu_Init: CPU-Memory:       0000000000-0003FFFFFF\n");
  log_capture_begin();
  // The table has 2^24 entries of 2^16 bytes each, which makes 2^40 addresses.
  EXPECT_EQ(mmu_topVM, 0xFFFFFFFFFFll);
  EXPECT_EQ(mmu_PageMask, 0xFFFFu);
  // The 64 MB need entries 0 to 1023, but entry 1024 is filled too, hence the inclusive bound.
  // Reads through it fail at the physical bound instead.
  for (uint32_t i = 0; i <= 1024; ++i) ASSERT_EQ(mmu_PageTable[i], i << 8 | 0xF1) << i;
  EXPECT_EQ(mmu_PageTable[1025], 0u);
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, true), 0xFF);
  EXPECT_EQ(mmu_GetByte(0x4000000, true), -1);  // entry 1024 lies past CPU memory
  EXPECT_EQ(log_captured(), "");
}

TEST_F(MmuInit, RefusesIllegalPageSizesAndChangesNothing) {
  for (int bits : {7, 33}) {
    log_capture_begin();
    EXPECT_FALSE(mmu_Init(6, bits));
    EXPECT_EQ(log_capture_end(), "mmu_Init: Illegal page-size (" + std::to_string(bits) + " bit)");
    // The size is checked before anything is stored, so the 16 bits in force after the reset
    // remain.
    EXPECT_EQ(mmu_PageBits, 16);
    EXPECT_EQ(mmu_PageTable[0], 0u);
  }
}

TEST_F(MmuInit, IllegalCpuKeepsTheNewPageSize) {
  EXPECT_FALSE(mmu_Init(7, 12));
  std::string out = log_capture_end();
  EXPECT_NE(out.find("mmu_Init: MMU-page-size:    12 bit (4.096 bytes), "), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\nmmu_Init: Illegal cpu (7)")) << out;
  // The page size is stored before the CPU is checked, so a refused CPU leaves 12 bits behind and
  // an empty table.
  EXPECT_EQ(mmu_PageBits, 12);
  EXPECT_EQ(mmu_PageTable[0], 0u);
}

TEST_F(MmuInit, LargePagesMapOnlyEntryZero) {
  // A 28-bit page covers 256 MB, so one entry holds all 64 MB of CPU memory.
  ASSERT_TRUE(mmu_Init(6, 28));
  EXPECT_EQ(mmu_PageTable[0], 0xF1u);
  EXPECT_EQ(mmu_PageTable[1], 0u);
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, true), 0xFF);
  EXPECT_EQ(mmu_GetByte(0x4000000, true), -1);  // inside entry 0's 256 MB, past the region
}

TEST_F(MmuInit, SmallCpuMapsTerminalMemoryFromZero) {
  ASSERT_TRUE(mmu_Init(5, 16));
  std::string out = log_capture_end();
  EXPECT_NE(out.find("mmu_Init: Available Memory: 256 pages t_memory (256 pages initialized), CPU65QV24\n"
                     "mmu_Init: Terminal-Memory:  000000-FFFFFF\n"),
            std::string::npos)
      << out;
  // Region 2 is the terminal memory; its 16 MB make 256 pages, the last being 255.
  EXPECT_EQ(mmu_PageTable[255], 255u << 8 | 0xF2);
  EXPECT_EQ(mmu_SetWord(0x10, 0xBEEF, false), 0);
  EXPECT_EQ(t_memory[0x10], 0xBE);
}

TEST_F(MmuInit, SecondInitKeepsOtherMappings) {
  ASSERT_TRUE(mmu_Init(6, 16));
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x20000, 0x5000000));
  ASSERT_TRUE(mmu_Init(6, 16));
  // 0x5000000 is page 0x500, and 0x20000 bytes fill two entries. The second mmu_Init rewrites its
  // own entries and must leave these alone.
  EXPECT_EQ(mmu_PageTable[0x500], 0xF3u);
  EXPECT_EQ(mmu_PageTable[0x501], 0x1F3u);
}

struct HardwareCase {
  int64_t index, size, start;
  // Compared in full, so a refusal may log nothing besides this text.
  const char* log;  // expected log, or the start of it
  bool ok;
};

TEST_F(MmuInit, AllocateHardwareRefusals) {
  const HardwareCase cases[] = {
      {1, 0x10000, 0x100000, "mmu_Init: Illegal hardware index (1)", false},
      {6, 0x10000, 0x100000, "mmu_Init: Illegal hardware index (6)", false},
      {2, 0x10000, 0xFFFF, "mmu_Init: Start address must be greater than $FFFF ($FFFF)", false},
  };
  ASSERT_TRUE(mmu_Init(6, 16));
  for (const auto& c : cases) {
    log_capture_begin();
    EXPECT_EQ(mmu_AllocateHardware(c.index, c.size, c.start), c.ok) << c.log;
    EXPECT_EQ(log_capture_end(), c.log);
  }
}

TEST_F(MmuInit, TerminalMemoryMappingLogsEveryPage) {
  ASSERT_TRUE(mmu_Init(6, 16));
  log_capture_begin();
  ASSERT_TRUE(mmu_AllocateHardware(2, 0x1000000, 0x100000));
  std::string out = log_capture_end();
  // 0x1000000 bytes in pages of 0x10000 make 256 pages, with one log line for each.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 256);
  EXPECT_TRUE(out.starts_with("mmu_AllocateHardware: t_memory start = $100000, Index #0, page 000010/256 set with "
                              "t_memory.\n"))
      << out.substr(0, 120);
  // Page 0x10 was already mapped to CPU memory by mmu_Init; the new mapping replaces those
  // entries.
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(mmu_PageTable[0x10 + i], i << 8 | 0xF2);
  EXPECT_EQ(mmu_TMemoryStart, 0x100000);
  // Both the old and a second mapping show the same physical memory.
  ASSERT_TRUE(mmu_AllocateHardware(2, 0x10000, 0x2000000));
  // Both addresses lead to byte 5 of physical page 0, so a write through one is seen through the
  // other.
  EXPECT_EQ(mmu_SetByte(0x100005, 0x42, true), 0);
  EXPECT_EQ(mmu_GetByte(0x2000005, true), 0x42);
}

TEST_F(MmuInit, SubPageSizeMapsNothingButInstallsSlots) {
  ASSERT_TRUE(mmu_Init(6, 16));
  log_capture_begin();
  // 0x8000 is half a page and rounds down to no pages, yet the call succeeds and still sets the
  // I/O start and the slot handlers.
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x8000, 0x7000000));
  EXPECT_EQ(log_capture_end(), "");
  EXPECT_EQ(mmu_PageTable[0x700], 0u);
  EXPECT_EQ(mmu_IoStart, 0x7000000);
  EXPECT_NE(mmu_IoReadHandlers[1], mmu_IoReadHandlers[4]);
}

// With small pages the Part-given formula would write past the 2^24 entries.
TEST_F(MmuInit, MappingPastThePageTableIsRefused) {
  // Pages of 256 bytes let the 2^24 entries reach just 4 GB, so a higher start has no entry.
  ASSERT_TRUE(mmu_Init(6, 8));
  log_capture_begin();
  EXPECT_FALSE(mmu_AllocateHardware(3, 0x10000, 0xFFFF000000));  // page 0xFFFF0000
  EXPECT_NE(log_capture_end().find("do not fit"), std::string::npos);
  log_capture_begin();
  // 0xFFFFFF00 is page 0xFFFFFF, the last one; 0x200 bytes would need page 0x1000000 as well.
  EXPECT_FALSE(mmu_AllocateHardware(3, 0x200, 0xFFFFFF00));  // the last page fits, the next does not
  EXPECT_NE(log_capture_end().find("do not fit"), std::string::npos);
  // The refusal comes before the first write, so even the page that would fit stays empty.
  EXPECT_EQ(mmu_PageTable[0xFFFFFF], 0u);
  log_capture_begin();
  EXPECT_TRUE(mmu_AllocateHardware(3, 0x100, 0xFFFFFF00));
  EXPECT_EQ(mmu_PageTable[0xFFFFFF], 0xF3u);
}

// Returns the resident size in kilobytes from the VmRSS line, or -1 if the file or the line cannot
// be read.
long resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

// The page table is 256 MB of address space; untouched, it must cost nothing.
TEST_F(MmuInit, ResidentSizeStaysSmall) {
  ASSERT_TRUE(mmu_Init(6, 16));
  long kb = resident_kb();
  ASSERT_GT(kb, 0);
  // The filled regions are resident by design; everything else must be small.
  long regions_kb = (MMU_CPU_SIZE + MMU_ROM_SIZE + (t_memory ? MMU_TERMINAL_SIZE : 0)) / 1024;
  // The 16 MB allowance is far below the table's 256 MB, so code that fills or scans the whole
  // table by writing to it would fail here.
  EXPECT_LT(kb - regions_kb, 16 * 1024) << kb << " KB resident";
}

}  // namespace
