#include "machine.h"

namespace {

using Watchpoints = Machine;

// One access of every size in each direction, against watched ranges that it
// touches at its first byte, its last byte, or not at all.
TEST_F(Watchpoints, EveryAccessSizeThroughTheMemoryLayer) {
  const struct Case {
    const char* instruction;
    int size;
    bool write;  // the access that stops: a write, or a read
    int64_t first, last;  // the watched range, as offsets from kData
    int access;
    bool stops;
  } cases[] = {
      {"MOVE.B R1,(R8)", 1, true, 0, 0, DBG_WRITE, true},
      {"MOVE.W R1,(R8)", 2, true, 1, 1, DBG_WRITE, true},
      {"MOVE.L R1,(R8)", 4, true, 3, 9, DBG_READ_WRITE, true},
      {"MOVE.X R1,(R8)", 8, true, 7, 7, DBG_WRITE, true},
      {"MOVE.X R1,(R8)", 8, true, 8, 0xF, DBG_WRITE, false},
      // A store reads its destination first, as every two-operand instruction does.
      {"MOVE.L R1,(R8)", 4, false, 0, 3, DBG_READ, true},
      {"MOVE.B (R8),R3", 1, false, 0, 0, DBG_READ, true},
      {"MOVE.W (R8),R3", 2, false, -1, 0, DBG_READ_WRITE, true},
      {"MOVE.L (R8),R3", 4, false, 3, 3, DBG_READ, true},
      {"MOVE.X (R8),R3", 8, false, 4, 5, DBG_READ, true},
      {"MOVE.X (R8),R3", 8, false, -8, -1, DBG_READ, false},
      {"MOVE.L (R8),R3", 4, false, 0, 3, DBG_WRITE, false},
  };
  for (const Case& c : cases) {
    SetUp();
    const auto at = assemble(kCode, {c.instruction, "STOP"});
    put64(kData, 0x0102030405060708);
    set(1, static_cast<int64_t>(0xA1A2A3A4A5A6A7A8));
    set(8, kData);
    set(REG_PC, kCode);
    const int id = dbg_SetWatchpoint(kData + c.first, kData + c.last, c.access);
    ASSERT_NE(id, 0);
    const dbg_Stop s = dbg_Continue();
    const uint64_t mask = c.size == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * c.size)) - 1;
    const uint64_t stored = 0x0102030405060708 >> (64 - 8 * c.size);
    if (!c.stops) {
      EXPECT_EQ(s.Reason, dbg_Reason::Ended) << c.instruction << " " << dbg_DescribeStop(s);
      continue;
    }
    ASSERT_EQ(s.Reason, dbg_Reason::Watchpoint) << c.instruction;
    EXPECT_EQ(s.Id, id);
    EXPECT_EQ(s.Address, kData) << c.instruction;
    EXPECT_EQ(s.Size, c.size) << c.instruction;
    EXPECT_EQ(s.Write, c.write) << c.instruction;
    EXPECT_EQ(s.Before, stored) << c.instruction;
    EXPECT_EQ(s.After, c.write ? 0xA1A2A3A4A5A6A7A8 & mask : stored) << c.instruction;
    // The stop comes after the instruction: the STOP has not run.
    EXPECT_EQ(s.Pc, at[1]) << c.instruction;
    if (c.write) {
      EXPECT_EQ(get64(kData) >> (64 - 8 * c.size), 0xA1A2A3A4A5A6A7A8 & mask) << c.instruction;
    }
  }
}

TEST_F(Watchpoints, DescribeTheAccess) {
  assemble(kCode, {"MOVE.W R1,(R8)", "STOP"});
  put64(kData, 0);
  set(1, 0x1234);
  set(8, kData);
  const int id = dbg_SetWatchpoint(kData, kData + 1, DBG_WRITE);
  EXPECT_EQ(dbg_DescribeStop(dbg_Continue()),
            "watchpoint " + std::to_string(id) + ": write of 2 bytes at $4000, $0000 -> $1234, PC $1003");
}

TEST_F(Watchpoints, OnlyTheGuestsAccessesCountAndClearingEndsThem) {
  assemble(kCode, {"MOVE.L R1,(R8)", "MOVE.L R1,4(R8)", "STOP"});
  set(8, kData);
  const int id = dbg_SetWatchpoint(kData, kData + 3, DBG_READ_WRITE);
  // The monitor's and the debugger's own looks, with core 0 stopped.
  mmu_SetLong(kData, 5, true);
  EXPECT_EQ(mmu_GetLong(kData, true), 5);
  int64_t v;
  std::string error;
  EXPECT_TRUE(dbg_Evaluate("[4000].L", v, error));
  dbg_Stop s = dbg_Continue();
  EXPECT_EQ(s.Reason, dbg_Reason::Watchpoint);
  EXPECT_EQ(s.Before, 5u);
  EXPECT_TRUE(dbg_ClearWatchpoint(id));
  EXPECT_FALSE(dbg_ClearWatchpoint(id));
  EXPECT_EQ(dbg_Continue().Reason, dbg_Reason::Ended);
}

TEST_F(Watchpoints, EmptyRangesAndNoDirectionAreRefused) {
  EXPECT_EQ(dbg_SetWatchpoint(kData + 1, kData, DBG_WRITE), 0);
  EXPECT_EQ(dbg_SetWatchpoint(kData, kData, 0), 0);
}

}  // namespace
