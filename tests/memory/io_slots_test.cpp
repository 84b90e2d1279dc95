/*
 * Reads bytes through the I/O window and checks what the slots answer and what they log. A slot
 * spans 0x10000 bytes, so slot 3 starts at kBase + 0x30000. Tests map the window with map_io
 * before reading at kBase, and keys reach slot 0 through the terminal's key queue.
 */
#include <string>

#include "memory_fixture.h"

namespace {

class IoSlots : public MemoryTest {
 protected:
  static constexpr int64_t kBase = 0x40000000;
  // Mapping writes log lines of its own; they are dropped and capture restarts, so tests see slot
  // messages alone.
  void map_io() {
    ASSERT_TRUE(mmu_AllocateHardware(5, 0x80000, kBase));
    log();
    log_capture_begin();
  }
  void press(int64_t value, int64_t mods = 0) {
    t_Event e;
    e.Kind = 1;
    e.Value = value;
    e.Mods = mods;
    t_QueueEvent(t_Queue::Key, e);
  }
};

TEST_F(IoSlots, KeyboardSlotReportsAndTakesKeys) {
  map_io();
  // Offset 0 tells whether a key waits (255 or 0), offset 1 takes it, and offsets 2 and 3 repeat
  // the taken key's value and modifiers.
  EXPECT_EQ(mmu_GetByte(kBase + 0, true), 0);
  EXPECT_EQ(mmu_GetByte(kBase + 1, true), 255);  // nothing waiting: nothing taken
  press('A', 2);
  EXPECT_EQ(mmu_GetByte(kBase + 0, true), 255);
  EXPECT_EQ(mmu_GetByte(kBase + 1, true), 'A');
  EXPECT_EQ(mmu_GetByte(kBase + 0, true), 0);
  EXPECT_EQ(log(), "");
  log_capture_begin();
  EXPECT_EQ(mmu_GetByte(kBase + 2, true), 'A');
  EXPECT_EQ(mmu_GetByte(kBase + 3, true), 2);
  EXPECT_EQ(mmu_GetByte(kBase + 0x80, true), 0);
  EXPECT_EQ(log(), "Slot #0: Get $2 = 65\nSlot #0: Get $3 = 2\nSlot #0: Get $80 = 0\n");
}

TEST_F(IoSlots, HighOffsetsAnswerRandomBytesAndLog) {
  map_io();
  for (int64_t slot : {0, 1}) {
    log_capture_begin();
    // The byte is random, so the expected log line is built from the value just read.
    int64_t v = mmu_GetByte(kBase + slot * 0x10000 + 0x100, true);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
    EXPECT_EQ(log(), "Slot #" + std::to_string(slot) + ": Get $100 = " + std::to_string(v) + "\n");
  }
  log_capture_begin();
  EXPECT_EQ(mmu_GetByte(kBase + 0x30010, true), 0);
  EXPECT_EQ(log(), "Slot #3: Get $10 = 0\n");
}

TEST_F(IoSlots, UnassignedSlotsUseTheSilentDefault) {
  // Address 0x40050000 lies in page 0x4005; the entry names physical page 5 of region 5.
  mmu_PageTable[0x4005] = 5u << 8 | 0xC5;  // slot 5 reachable before any allocation
  int64_t v = mmu_GetByte(0x40050000, true);
  EXPECT_GE(v, 0);
  EXPECT_LE(v, 255);
  map_io();
  v = mmu_GetByte(kBase + 0x50000, true);
  EXPECT_GE(v, 0);
  EXPECT_LE(v, 255);
  EXPECT_EQ(log(), "");
}

}  // namespace
