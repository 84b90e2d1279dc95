#include <thread>

#include "cpu/decode_cache.h"
#include "cpu/opcode_map.h"
#include "guest.h"
#include "events/events.h"

namespace {

using RunLoop = Guest;

TEST_F(RunLoop, LogsStartAndStopAndCountsInstructions) {
  log_captured();
  // NOP (one byte), NOP, STOP: three instructions.
  EXPECT_EQ(run({0x00, 0x00, 0x01, 0x02}), 3);
  std::string log = log_captured();
  EXPECT_NE(log.find("cpu68_Run: _Core00 started\n"), std::string::npos);
  EXPECT_NE(log.find("cpu68_Run: _Core00 stopped on Running-Flag cleared\n"), std::string::npos);
  // One byte for each NOP and two for STOP.
  EXPECT_EQ(get(REG_PC), kCode + 4);
  EXPECT_EQ(get(REG_LEVEL), 1);
  EXPECT_FALSE(flag(SR_R));
}

TEST_F(RunLoop, NopIsOneByteAndTheNextByteIsTheNextCommand) {
  // NOP, then MOVE.B #5,R0 starting at the odd address kCode + 1.
  set(REG_R0, 0);
  // 0x13 is MOVE.B, 0x05 the quick value 5 and 0x10 the destination R0; 0x01 0x02 is STOP.
  run({0x00, 0x13, 0x05, 0x10, 0x01, 0x02});
  EXPECT_EQ(get(REG_R0), 5);
}

TEST_F(RunLoop, StatisticsCountTheFirstCommandByteOnly) {
  cpu68_ClearStatistics();
  run({0x00, 0x01, 0x02});  // NOP, STOP
  EXPECT_EQ(cpu68_Statistics[0x00], 1);
  EXPECT_EQ(cpu68_Statistics[0x01], 1);
  // STOP is command 0x102, written as 0x01 0x02, but it counts under 0x01, so the upper half of
  // the counters stays zero.
  for (int i = 256; i < 512; ++i) EXPECT_EQ(cpu68_Statistics[i], 0) << i;
}

TEST_F(RunLoop, FailedFetchRaisesIllegalInstruction) {
  set(REG_PC, MMU_CPU_SIZE - 1);  // the word crosses the end of CPU memory
  step();
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
}

TEST_F(RunLoop, CommandsWithoutInstructionRaiseIllegalInstruction) {
  // A first byte of 0x01 selects the upper half of the map: {0x01, 0x15} is command 0x115, which
  // lies in a gap between filled ranges.
  const std::vector<std::vector<int>> cases = {
      {0x41, 0x20}, {0xC6, 0x00, 0x00}, {0xCA, 0x31, 0x00}, {0x20, 0x00}, {0x3F, 0x00}, {0xFF, 0x00},
      {0x01, 0x03}, {0x01, 0x0B}, {0x01, 0x0C}, {0x01, 0x15}, {0x01, 0xFF}};
  for (const auto& bytes : cases) {
    // Renews the guest by hand, so an exception from the previous case can't satisfy this one.
    SetUp();
    place(bytes);
    step();
    EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION)) << std::hex << bytes[0] << " " << bytes[1];
  }
}

// Every command number runs its instruction or ends in Illegal Instruction;
// none is left without a handler.
TEST_F(RunLoop, EveryCommandNumberHasItsHandlerOrIllegalInstruction) {
  for (int i = 0; i < 512; ++i) {
    const auto& row = cpu68_Opcode(i);
    cpu68_Handler h = cpu68_HandlerTable[0][i];
    ASSERT_NE(h, nullptr) << i;
    if (!row.Filled) {
      EXPECT_TRUE(h == cpu68_IllegalInstruction || cpu68_IsDefaultHandler(0, i)) << std::hex << i;
      SetUp();
      // Called directly, without a fetch, so this tests the table entry itself and not the
      // decoding that leads to it.
      h();
      EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION)) << std::hex << i;
    }
  }
  // The families of this core are all installed.
  for (int i = 0; i < 512; ++i) {
    auto family = cpu68_Opcode(i).Family;
    // Filled rows of these families must not fall back to cpu68_IllegalInstruction. Other families
    // aren't checked here, and 0x103 is left out because its mnemonic is ILLEGAL.
    bool core_family = family == cpu68_Family::Move || family == cpu68_Family::Arithmetic ||
                       family == cpu68_Family::Logic || family == cpu68_Family::Branch ||
                       family == cpu68_Family::Subroutine || family == cpu68_Family::MoveMultiple ||
                       family == cpu68_Family::Control || family == cpu68_Family::Coprocessor ||
                       (family == cpu68_Family::Exception && i != 0x103);
    if (core_family && cpu68_Opcode(i).Filled) {
      EXPECT_NE(cpu68_HandlerTable[0][i], cpu68_IllegalInstruction) << std::hex << i;
    }
  }
}

TEST_F(RunLoop, OtherCoresRaiseIllegalInstructionOnThemselves) {
  for (int core = 1; core < 4; ++core) {
    cpu68_SetRegister(core, REG_SSP, 0x6000);
    cpu68_SetRegister(core, REG_SP, 0x5000);
    // 0x93 is MOVE.L, which core 0 executes; on the other cores it must raise the exception in
    // their own registers and leave core 0 untouched.
    cpu68_HandlerTable[core][0x93]();
    EXPECT_EQ(cpu68_GetRegister(core, REG_EXCEPTION), CPU68_ILLEGAL_INSTRUCTION) << core;
    EXPECT_EQ(cpu68_GetRegister(core, REG_PC), kHandler) << core;
    EXPECT_TRUE(cpu68_GetRegister(core, REG_SR) & SR_S) << core;
    for (int i = 0; i < 512; ++i) EXPECT_TRUE(cpu68_IsDefaultHandler(core, i)) << core << " " << i;
  }
  EXPECT_EQ(get(REG_EXCEPTION), 0);
}

TEST_F(RunLoop, RunOfAnotherCoreUsesItsOwnLogName) {
  cpu68_SetRegister(2, REG_SR, SR_S);
  cpu68_SetRegister(2, REG_PC, kHandler);  // STOP is illegal there too: it raises -3
  cpu68_SetRegister(2, REG_SP, 0x6000);
  // Its handler runs STOP... which core 2 cannot execute; stop it from the
  // menu handler instead, after the first instruction.
  log_captured();
  cpu68_MenuHandler = [] { cpu68_StopAllCores(); };
  t_QueueMenuEvent(t_MenuEvent{});
  // The event was queued before the start and is served after the first instruction, hence a count
  // of exactly 1.
  EXPECT_EQ(cpu68_Run(2), 1);
  std::string log = log_captured();
  EXPECT_NE(log.find("cpu68_Run: _Core02 started\n"), std::string::npos);
  EXPECT_NE(log.find("cpu68_Run: _Core02 stopped on Running-Flag cleared\n"), std::string::npos);
  EXPECT_EQ(cpu68_GetRegister(2, REG_EXCEPTION), CPU68_ILLEGAL_INSTRUCTION);
  EXPECT_EQ(cpu68_Run(4), -1);
  EXPECT_EQ(cpu68_Run(-1), -1);
  t_ResetEvents();
}

TEST_F(RunLoop, MenuEventIsServedBetweenInstructions) {
  t_ResetEvents();
  // Static because a lambda without captures can't use an automatic variable. It is set to zero
  // separately since it keeps its value if the test is repeated in one process.
  static int served;
  served = 0;
  cpu68_MenuHandler = [] {
    ++served;
    cpu68_StopAllCores();
  };
  t_QueueMenuEvent(t_MenuEvent{});
  // WAIT: a branch to itself; only the menu handler can end the run.
  EXPECT_EQ(run({0x06, 0x00, 0xFD}), 1);
  EXPECT_EQ(served, 1);
  EXPECT_FALSE(t_MenuPending.load());
  t_ResetEvents();
}

TEST_F(RunLoop, ClearingRunningFlagFromAnotherThreadStopsTheLoop) {
  put(kCode, {0x06, 0x00, 0xFD});  // WAIT
  set(REG_PC, kCode);
  // Waits until R is visible: a stop issued before cpu68_Run sets the flag would be lost and the
  // loop would never end.
  std::thread stopper([] {
    while (!(cpu68_GetRegister(0, REG_SR) & SR_R)) std::this_thread::yield();
    cpu68_StopAllCores();
  });
  int64_t count = cpu68_Run(0);
  stopper.join();
  // The number of passes depends on thread timing, so only a lower bound can be checked, while PC
  // is back at kCode after every pass.
  EXPECT_GE(count, 1);
  EXPECT_EQ(get(REG_PC), kCode);
}

// A Stop whose cleared flag the core writes back at once (its own SR write
// that read SR just before the Stop) still ends the run at the next
// instruction boundary; a Stop from before a run does not end the run.
int64_t undo_after = 0;
void stop_and_undo() {
  if (--undo_after != 0) return;
  const int64_t sr = cpu68_GetRegister(0, REG_SR);
  cpu68_StopCore(0);
  cpu68_SetRegister(0, REG_SR, sr);
}

TEST_F(RunLoop, AStopHoldsAgainstTheCoresOwnFlagWrite) {
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "decode cache" : "reference loop");
    cpu68_SetDecodeCache(cached);
    // ADD.L #1,R0 and BRA.B back to it, forever.
    SetUp();
    cpu68_StopCore(0);
    put(kCode, {0x82, 0x01, 0x10, 0x06, 0x00, 0xFA});
    set(REG_PC, kCode);
    undo_after = 5;
    cpu68_DebugHook.store(stop_and_undo);
    cpu68_PendingBits.fetch_or(CPU68_PENDING_DEBUG);
    const int64_t count = cpu68_Run(0);
    cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~CPU68_PENDING_DEBUG));
    cpu68_DebugHook.store(nullptr);
    EXPECT_EQ(count, 6);
    EXPECT_FALSE(flag(SR_R));
  }
  cpu68_SetDecodeCache(true);
}

TEST_F(RunLoop, StopAllCoresClearsRAndBit63Only) {
  // Starting from all ones makes any other bit that gets cleared show up.
  for (int core = 0; core < 4; ++core) cpu68_SetRegister(core, REG_SR, static_cast<int64_t>(~uint64_t{0}));
  cpu68_StopAllCores();
  for (int core = 0; core < 4; ++core)
    EXPECT_EQ(static_cast<uint64_t>(cpu68_GetRegister(core, REG_SR)), ~uint64_t{0} & ~(uint64_t{1} << 63) & ~uint64_t{SR_R});
}

}  // namespace
