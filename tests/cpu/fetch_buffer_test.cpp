// The run loop keeps an instruction's translation while the PC stays in its
// page; every page-table change must still reach the very next fetch.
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
  std::atomic<bool> stopped_by_force{false};
  std::atomic<bool> done{false};
  std::thread other([&] {
    while (!(cpu68_GetRegister(0, REG_SR) & SR_R)) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the buffer holds the page by now
    mmu_SetPageEntry(kPage, kOtherPage);
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done) {
      stopped_by_force = true;
      cpu68_StopAllCores();
    }
  });
  cpu68_Run(0);
  done = true;
  other.join();
  EXPECT_FALSE(stopped_by_force);
  EXPECT_EQ(get(REG_R0), 5);
}

}  // namespace
