// The run loop keeps an instruction's translation while the PC stays in its
// page, and core 0 keeps its last data translations; every page-table change
// must still reach the very next fetch and the very next data access.
#include <atomic>
#include <chrono>
#include <thread>

#include "guest.h"

namespace {

constexpr int64_t kPage = 5;  // virtual page 5 maps physical page 5 or 6
constexpr int64_t kStart = kPage << 16;
constexpr uint32_t kOwnPage = kPage << 8 | 0xF1;
constexpr uint32_t kOtherPage = (kPage + 1) << 8 | 0xF1;
constexpr int kRemapCommand = 0x20;  // a command without instruction, borrowed

std::atomic<uint32_t> remap_to{0};

class FetchBuffer : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    saved_ = cpu68_HandlerTable[0][kRemapCommand];
  }
  void TearDown() override {
    cpu68_HandlerTable[0][kRemapCommand] = saved_;
    mmu_SetPageEntry(kPage, kOwnPage);
    Guest::TearDown();
  }
  cpu68_Handler saved_ = nullptr;

  // Runs core 0 while another thread, once the core has run a while (its
  // buffers hold their pages by then), sets the entry; false when the core
  // had to be stopped by force because it never saw the change.
  static bool run_while_another_thread_sets(int64_t page, uint32_t entry) {
    std::atomic<bool> stopped_by_force{false};
    std::atomic<bool> done{false};
    std::thread other([&] {
      while (!(cpu68_GetRegister(0, REG_SR) & SR_R)) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      mmu_SetPageEntry(page, entry);
      for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!done) {
        stopped_by_force = true;
        cpu68_StopAllCores();
      }
    });
    cpu68_Run(0);
    done = true;
    other.join();
    return !stopped_by_force;
  }
};

// The program's own instruction changes the page it runs in; the next
// instruction, two bytes further in the same page, must come from the new
// mapping (or fail, when the new entry takes the read right away).
TEST_F(FetchBuffer, ChangeByTheRunningProgramReachesTheNextInstruction) {
  struct Case {
    uint32_t entry;
    int64_t r0;
    int64_t exception;
  };
  const Case cases[] = {
      {kOtherPage, 5, 0},                                      // the other page's MOVE.B #5,R0
      {kOwnPage, 7, 0},                                        // unchanged: its own MOVE.B #7,R0
      {kOwnPage & ~0xFFu, 0, CPU68_ILLEGAL_INSTRUCTION},       // no rights: the fetch fails
      {(kPage << 8) | 0xD1, 0, CPU68_ILLEGAL_INSTRUCTION},     // supervisor only, running as user
  };
  for (const Case& c : cases) {
    SetUp();
    remap_to = c.entry;
    cpu68_HandlerTable[0][kRemapCommand] = [] { mmu_SetPageEntry(kPage, remap_to.load()); };
    put(kStart, {kRemapCommand, 0x00, 0x13, 0x07, 0x10, 0x01, 0x02});
    put(kStart + 0x10000 + 2, {0x13, 0x05, 0x10, 0x01, 0x02});
    const bool user = (c.entry & 0xFF) == 0xD1;
    set(REG_SR, user ? int64_t{0} : int64_t{SR_S});
    set(REG_SP, user ? kUserStack : kSupervisorStack);
    set(REG_R0, 0);
    set(REG_PC, kStart);
    cpu68_Run(0);
    EXPECT_EQ(get(REG_R0), c.r0) << std::hex << c.entry;
    EXPECT_EQ(get(REG_EXCEPTION), c.exception) << std::hex << c.entry;
    TearDown();
  }
}

// Another thread remaps the page while the core spins in it: the core must
// leave its loop for the new page's code instead of spinning on.
TEST_F(FetchBuffer, ChangeFromAnotherThreadIsSeen) {
  put(kStart, {0x06, 0x00, 0xFD});                   // WAIT: a branch to itself
  put(kStart + 0x10000, {0x13, 0x05, 0x10, 0x01, 0x02});  // MOVE.B #5,R0; STOP
  set(REG_R0, 0);
  set(REG_PC, kStart);
  EXPECT_TRUE(run_while_another_thread_sets(kPage, kOtherPage));
  EXPECT_EQ(get(REG_R0), 5);
}

constexpr int64_t kDataPage = 7;  // virtual page 7 maps physical page 7 or 8
constexpr uint32_t kOwnData = kDataPage << 8 | 0xF1;
constexpr uint32_t kOtherData = (kDataPage + 1) << 8 | 0xF1;

class DataBuffer : public FetchBuffer {
 protected:
  void TearDown() override {
    mmu_SetPageEntry(kDataPage, kOwnData);
    FetchBuffer::TearDown();
  }
  static void put_long(int64_t address, uint32_t v) {
    put(address, {int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
  }
  static uint64_t long_at(int64_t address) { return get64(address) >> 32; }
};

// Reads and writes through (R8) fill the data translations; the program then
// changes the data page's entry, and its next read and write must follow.
TEST_F(DataBuffer, ChangeByTheRunningProgramReachesTheNextAccess) {
  struct Case {
    uint32_t entry;
    int64_t r2;
    uint64_t own, other;  // the two physical pages afterwards
    int64_t exception;
  };
  const Case cases[] = {
      {kOtherData, 0x22222222, 0x11111111, 0x33333333, 0},                        // remapped
      {kOwnData, 0x11111111, 0x33333333, 0x22222222, 0},                          // unchanged
      {kDataPage << 8 | 0xA1, 0x11111111, 0x11111111, 0x22222222, CPU68_PRIVILEGE_VIOLATION},  // read only
      {kDataPage << 8, 0, 0x11111111, 0x22222222, CPU68_ADDRESS_ERROR},           // no region
  };
  for (const Case& c : cases) {
    SetUp();
    remap_to = c.entry;
    cpu68_HandlerTable[0][kRemapCommand] = [] { mmu_SetPageEntry(kDataPage, remap_to.load()); };
    put_long(kDataPage << 16, 0x11111111);
    put_long((kDataPage + 1) << 16, 0x22222222);
    // MOVE.L (R8),R1; MOVE.L R1,(R8); remap; MOVE.L (R8),R2; MOVE.L R3,(R8); STOP
    place({0x93, 0x28, 0x11, 0x93, 0x11, 0x28, kRemapCommand, 0x00, 0x93, 0x28, 0x12, 0x93, 0x13, 0x28, 0x01, 0x02});
    set(8, kDataPage << 16);
    set(2, 0);
    set(3, 0x33333333);
    cpu68_Run(0);
    mmu_SetPageEntry(kDataPage, kOwnData);
    EXPECT_EQ(get(2), c.r2) << std::hex << c.entry;
    EXPECT_EQ(long_at(kDataPage << 16), c.own) << std::hex << c.entry;
    EXPECT_EQ(long_at((kDataPage + 1) << 16), c.other) << std::hex << c.entry;
    EXPECT_EQ(get(REG_EXCEPTION), c.exception) << std::hex << c.entry;
    TearDown();
  }
}

// Another thread remaps the data page while the core spins reading it: the
// core must see the new page's value and leave its loop.
TEST_F(DataBuffer, ChangeFromAnotherThreadIsSeen) {
  put_long(kDataPage << 16, 0);
  put_long((kDataPage + 1) << 16, 5);
  place({0x93, 0x28, 0x11, 0x06, 0x04, 0xFA, 0x01, 0x02});  // loop: MOVE.L (R8),R1; BEQ.B loop; STOP
  set(8, kDataPage << 16);
  set(1, 0);
  EXPECT_TRUE(run_while_another_thread_sets(kDataPage, kOtherData));
  EXPECT_EQ(get(1), 5);
}

// Empty translations (a fresh run, a closed window) answer for no address,
// not even the one their zeroed fields name: the access goes to the page
// table, which reads stored memory at 0 and refuses the top half.
TEST_F(DataBuffer, EmptyTranslationsAnswerForNoAddress) {
  struct Case {
    int64_t address;
    int64_t r1;
    int64_t exception;
  };
  const Case cases[] = {
      {0, 0x11223344, 0},
      {INT64_MIN, 0, CPU68_ADDRESS_ERROR},
  };
  for (const Case& c : cases) {
    SetUp();
    put_long(0, 0x11223344);
    set(8, c.address);
    set(1, 0);
    cpu68_CloseWindow();
    exec({0x93, 0x28, 0x11});  // MOVE.L (R8),R1
    EXPECT_EQ(get(1), c.r1) << std::hex << c.address;
    EXPECT_EQ(get(REG_EXCEPTION), c.exception) << std::hex << c.address;
    TearDown();
  }
}

}  // namespace
