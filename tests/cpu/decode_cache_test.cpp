// The run loop's decode cache against the reference loop: code changed
// under an instruction that already ran from the cache, exceptions inside a
// cached run, and the step and trace loops.
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "cpu/decode_cache.h"
#include "cpu/step_trace.h"
#include "guest.h"
#include "memory/memory_state.h"

namespace {

// What a run leaves: every register, the first 128 KB of memory, the count.
struct Outcome {
  std::array<int64_t, CPU68_REGISTERS> Registers{};
  std::vector<uint8_t> Memory;
  int64_t Count = 0;
  std::vector<int64_t> Statistics;
};

// Called once, after instruction change_after + 1 of a run (through the
// debugger's hook, as a limit would call it).
std::function<void()> after_first;
int64_t instructions_seen = 0;
int64_t change_after = 0;

void once_after_first() {
  if (instructions_seen++ == change_after && after_first) after_first();
}

class DecodeCache : public Guest {
 protected:
  void TearDown() override {
    cpu68_SetDecodeCache(true);
    bound_ = 0;
    cpu68_DebugHook.store(nullptr);
    cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~CPU68_PENDING_DEBUG));
    after_first = nullptr;
    change_after = 0;
    if (saved_page0_ != 0) mmu_SetPageEntry(0, saved_page0_);
    Guest::TearDown();
  }

  // Runs code from a fresh machine with the loop asked for; prepare sets
  // registers and memory, change (if any) runs after the first instruction.
  Outcome run_with(bool cached, const std::vector<int>& code, const std::function<void()>& prepare,
                   const std::function<void()>& change = nullptr) {
    SetUp();
    place(code);
    if (prepare) prepare();
    cpu68_SetDecodeCache(cached);
    after_first = change;
    instructions_seen = 0;
    if (change) {
      cpu68_DebugHook.store(once_after_first);
      cpu68_PendingBits.fetch_or(CPU68_PENDING_DEBUG);
    }
    Outcome o;
    cpu68_ClearStatistics();
    o.Count = bound_ > 0 ? cpu68_RunFor(bound_) : cpu68_Run(0);
    o.Statistics.assign(cpu68_Statistics, cpu68_Statistics + CPU68_COMMANDS);
    cpu68_DebugHook.store(nullptr);
    cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~CPU68_PENDING_DEBUG));
    for (int i = 0; i < CPU68_REGISTERS; ++i) o.Registers[i] = get(i);
    o.Memory.assign(cpu_memory, cpu_memory + 0x20000);
    if (saved_page0_ != 0) {
      mmu_SetPageEntry(0, saved_page0_);
      saved_page0_ = 0;
    }
    return o;
  }

  // The same program on both loops: their outcomes must be equal.
  Outcome run_both(const std::vector<int>& code, const std::function<void()>& prepare,
                   const std::function<void()>& change = nullptr) {
    Outcome reference = run_with(false, code, prepare, change);
    Outcome cached = run_with(true, code, prepare, change);
    for (int i = 0; i < CPU68_REGISTERS; ++i) EXPECT_EQ(cached.Registers[i], reference.Registers[i]) << "element " << i;
    EXPECT_TRUE(cached.Memory == reference.Memory);
    EXPECT_EQ(cached.Count, reference.Count);
    EXPECT_TRUE(cached.Statistics == reference.Statistics);
    return cached;
  }

  uint32_t saved_page0_ = 0;
  int64_t bound_ = 0;  // run_with: cpu68_RunFor(bound_) when set
};

// ADD.L #1,R0 twice (DBF R3 with R3 = 1); whatever changes its immediate to
// 2 after the first pass makes R0 3.
const std::vector<int> kAddTwice = {0x82, 0x01, 0x10,        // 1000 ADD.L #1,R0
                                    0x4A, 0x31, 0xFF, 0xF9,  // 1003 DBF.W R3,1000
                                    0x01, 0x02};             // 1007 STOP

TEST_F(DecodeCache, CodeChangedUnderACachedInstructionRunsChanged) {
  struct Case {
    const char* what;
    std::vector<int> code;
    std::function<void()> prepare;
    std::function<void()> change;
    int64_t r0;
  };
  const auto r3_once = [] { set(3, 1); };
  const std::vector<Case> cases = {
      // MOVE.B R5,(R9) stores R5 into the quick immediate of an ADD of its
      // own loop, R5 counting up: the ADD right behind it adds 1, 2 and 3;
      // the one at the loop's head 1, 1, 2 and 3.
      {"guest store into the next instruction",
       {0x13, 0x15, 0x29,        // 1000 MOVE.B R5,(R9)
        0x82, 0x01, 0x10,        // 1003 ADD.L #1,R0
        0x82, 0x01, 0x15,        // 1006 ADD.L #1,R5
        0x4A, 0x31, 0xFF, 0xF3,  // 1009 DBF.W R3,1000
        0x01, 0x02},
       [] {
         set(3, 2);
         set(5, 1);
         set(9, kCode + 4);
       },
       nullptr, 6},
      {"guest store into its own loop's first instruction",
       {0x82, 0x01, 0x10,        // 1000 ADD.L #1,R0
        0x13, 0x15, 0x29,        // 1003 MOVE.B R5,(R9)
        0x82, 0x01, 0x15,        // 1006 ADD.L #1,R5
        0x4A, 0x31, 0xFF, 0xF3,  // 1009 DBF.W R3,1000
        0x01, 0x02},
       [] {
         set(3, 3);
         set(5, 1);
         set(9, kCode + 1);
       },
       nullptr, 7},
      {"store through the access routines (the monitor's)", kAddTwice, r3_once,
       [] { mmu_SetByte(kCode + 1, 2, true); }, 3},
      {"bytes copied straight into memory (a load)", kAddTwice, r3_once, [] { cpu_memory[kCode + 1] = 2; }, 3},
      {"another thread's store (another core)", kAddTwice, r3_once,
       [] { std::thread([] { mmu_SetByte(kCode + 1, 2, false); }).join(); }, 3},
      // MOVEBLK #1,(RA),(R9) copies the 2 at $4000 over the immediate.
      {"block move over code",
       {0x82, 0x01, 0x10,              // 1000 ADD.L #1,R0
        0x01, 0x0F, 0x01, 0x2A, 0x29,  // 1003 MOVEBLK #1,(RA),(R9)
        0x4A, 0x31, 0xFF, 0xF4,        // 1008 DBF.W R3,1000
        0x01, 0x02},
       [] {
         set(3, 1);
         set(9, kCode + 1);
         set(10, kData);
         put(kData, {0x02});
       },
       nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = run_both(c.code, c.prepare, c.change);
    EXPECT_EQ(o.Registers[0] & 0xFFFFFFFF, c.r0);
  }
}

// Thirteen ADD.L #1,R0 and DBF R3: longer than one block.
std::vector<int> long_loop() {
  std::vector<int> code;
  for (int k = 0; k < 13; ++k) code.insert(code.end(), {0x82, 0x01, 0x10});
  const int back = -(13 * 3 + 4);
  code.insert(code.end(), {0x4A, 0x31, 0xFF, back & 0xFF, 0x01, 0x02});
  return code;
}

// Blocks at full speed (nothing pending, so whole blocks and blocks that
// loop on themselves), against the reference loop: registers, memory, the
// count and the statistics.
TEST_F(DecodeCache, BlocksRunAsTheReferenceLoop) {
  struct Case {
    const char* what;
    std::vector<int> code;
    std::function<void()> prepare;
    int64_t r0;
  };
  const std::vector<Case> cases = {
      {"a loop longer than a block", long_loop(), [] { set(3, 9); }, 130},
      // CLR.L R2 has no decoded form: the block's tail, run by its handler.
      {"a tail through the handler in every pass",
       {0x82, 0x01, 0x10,        // 1000 ADD.L #1,R0
        0x88, 0x12,              // 1003 CLR.L R2
        0x4A, 0x31, 0xFF, 0xF7,  // 1005 DBF.W R3,1000
        0x01, 0x02},
       [] {
         set(2, 5);
         set(3, 4);
       },
       5},
      // A data page first met in the loop: the store refuses once (no data
      // buffer yet) and its handler fills the buffer.
      {"a store refused in the middle of a block",
       {0x82, 0x01, 0x10,        // 1000 ADD.L #1,R0
        0x93, 0x10, 0x28,        // 1003 MOVE.L R0,(R8)
        0x82, 0x01, 0x18,        // 1006 ADD.L #1,R8
        0x9C, 0x01, 0x14,        // 1009 SUB.L #1,R4
        0x06, 0x05, 0xF1,        // 100C BNE.B 1000
        0x01, 0x02},
       [] {
         set(4, 40);
         set(8, 0x1FFF0);
       },
       40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = run_both(c.code, c.prepare);
    EXPECT_EQ(o.Registers[0] & 0xFFFFFFFF, c.r0);
  }
}

// A bounded run ends after exactly its count on both loops, inside a block
// or a looping block's passes as well.
TEST_F(DecodeCache, BoundedRunsEndAfterTheirCount) {
  for (int64_t bound : {1, 5, 12, 13, 14, 15, 27, 28, 100, 139}) {
    SCOPED_TRACE(bound);
    bound_ = bound;
    Outcome o = run_both(long_loop(), [] { set(3, 9); });
    EXPECT_EQ(o.Count, bound);
  }
  bound_ = 0;
}

// Breakpoints: the filter names an address, and the debugger's hook must
// be called at it after every instruction that leads there, as the
// reference loop calls it, also when that is a looping block's first
// instruction or one in its middle.
std::atomic<int64_t> hook_address{0};
std::atomic<int> hook_calls{0};
void count_hook() {
  if (cpu68_Load(0, REG_PC) == hook_address.load()) hook_calls.fetch_add(1);
}

TEST_F(DecodeCache, TheBreakpointFilterIsAskedInsideBlocks) {
  const std::vector<int> code = {0x82, 0x01, 0x10,        // 1000 ADD.L #1,R0
                                 0x93, 0x10, 0x11,        // 1003 MOVE.L R0,R1
                                 0x4A, 0x31, 0xFF, 0xF6,  // 1006 DBF.W R3,1000
                                 0x01, 0x02};
  for (int64_t address : {kCode, kCode + 3, kCode + 6, kCode + 10}) {
    SCOPED_TRACE(address);
    int calls[2];
    for (int cached = 0; cached < 2; ++cached) {
      SetUp();
      place(code);
      set(3, 5);
      cpu68_SetDecodeCache(cached != 0);
      const unsigned bit = cpu68_BreakFilterBit(address);
      cpu68_BreakFilter[bit / 64].store(uint64_t{1} << (bit % 64));
      cpu68_BreakFilterVersion.fetch_add(1);
      hook_address = address;
      hook_calls = 0;
      cpu68_DebugHook.store(count_hook);
      cpu68_PendingBits.fetch_or(CPU68_PENDING_BREAKPOINTS);
      cpu68_Run(0);
      cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~CPU68_PENDING_BREAKPOINTS));
      cpu68_BreakFilter[bit / 64].store(0);
      cpu68_BreakFilterVersion.fetch_add(1);
      calls[cached] = hook_calls.load();
    }
    EXPECT_EQ(calls[1], calls[0]);
    EXPECT_EQ(calls[1], address == kCode ? 5 : address == kCode + 10 ? 1 : 6);
  }
}

// Another thread reaches a block that loops on itself: a Stop ends it, and
// a store over its branch makes it leave the loop.
TEST_F(DecodeCache, OtherThreadsReachALoopingBlock) {
  struct Case {
    const char* what;
    std::function<void()> act;
    int64_t pc;
  };
  std::vector<Case> cases = {{"a Stop", [] { cpu68_StopCore(0); }, kCode}};
#ifndef __SANITIZE_THREAD__
  // The BRA.B's displacement from -6 to 0: on to the STOP. (Guest memory is
  // plain bytes: another core's store races with core 0's reads as the
  // machine has it, which ThreadSanitizer reports; it checks the Stop only.)
  cases.push_back({"a store over the branch", [] { mmu_SetByte(kCode + 5, 0, false); }, kCode + 8});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    place({0x82, 0x01, 0x10,  // 1000 ADD.L #1,R0
           0x06, 0x00, 0xFA,  // 1003 BRA.B 1000
           0x01, 0x02});      // 1006 STOP
    // (A run that ended early must not leave the thread waiting.)
    std::atomic<bool> ended{false};
    std::thread other([&c, &ended] {
      while (cpu68_Load(0, 0) < 100000 && !ended.load()) std::this_thread::yield();
      c.act();
    });
    const int64_t count = cpu68_Run(0);
    ended = true;
    other.join();
    EXPECT_GE(get(0), 100000);
    EXPECT_EQ(get(REG_PC), c.pc);
    EXPECT_EQ(count, 2 * get(0) + (c.pc == kCode ? 0 : 1));
  }
}

// Each run starts with no block: one of an earlier run is not run again,
// whatever the PC (-1 shares its place with $2010).
TEST_F(DecodeCache, ABlockOfAnEarlierRunIsNotRunAgain) {
  put(0x2010, {0x82, 0x01, 0x10, 0x01, 0x02});  // ADD.L #1,R0; STOP
  set(REG_PC, 0x2010);
  cpu68_Run(0);
  ASSERT_EQ(get(0), 1);
  set(REG_PC, -1);  // nothing to fetch: an exception, then the handler's STOP
  cpu68_Run(0);
  EXPECT_EQ(get(0), 1);
  EXPECT_EQ(get(REG_PC), kHandler + 2);
}

TEST_F(DecodeCache, PageTableChangeUnderACachedInstruction) {
  // Page 0 mapped to a copy of itself in frame 7 whose ADD adds 2.
  const auto remap = [this] {
    std::memcpy(cpu_memory + 0x70000, cpu_memory, 0x10000);
    cpu_memory[0x70000 + kCode + 1] = 2;
    saved_page0_ = mmu_PageEntry(0);
    mmu_SetPageEntry(0, (7u << 8) | (saved_page0_ & 0xFF));
  };
  Outcome o = run_both(kAddTwice, [] { set(3, 1); }, remap);
  EXPECT_EQ(o.Registers[0] & 0xFFFFFFFF, 3);
}

// Watching turned on in the middle of a run (as the debugger's server does
// from its own thread) reaches a store that already ran from the cache.
std::atomic<int> watched_writes{0};
void count_watched(int64_t, int, bool write, uint64_t, uint64_t) {
  if (write) watched_writes.fetch_add(1);
}

TEST_F(DecodeCache, WatchingTurnedOnDuringARunSeesTheNextCachedStore) {
  // MOVE.L R1,(R8) four times (DBF R3 with R3 = 3); watching from the
  // second DBF on, when both instructions ran from the cache.
  const std::vector<int> code = {0x93, 0x11, 0x28,        // 1000 MOVE.L R1,(R8)
                                 0x4A, 0x31, 0xFF, 0xF9,  // 1003 DBF.W R3,1000
                                 0x01, 0x02};
  watched_writes = 0;
  mmu_WatchHook.store(count_watched);
  change_after = 3;
  run_with(true, code, [] {
    set(3, 3);
    set(8, kData);
  }, [] { std::thread([] { mmu_SetWatching(false, true); }).join(); });
  mmu_SetWatching(false, false);
  mmu_WatchHook.store(nullptr);
  EXPECT_EQ(watched_writes.load(), 2);
}

TEST_F(DecodeCache, ExceptionsInsideACachedRunKeepTheirPc) {
  // MOVE.L R1,(R8) and ADD.L R2,R8 in a loop: R8 walks $4000, $C000,
  // $14000, ... into page 5 ($50000), which reads but does not write; the
  // store there raises its exception from the cached loop's instruction.
  const std::vector<int> code = {0x93, 0x11, 0x28,        // 1000 MOVE.L R1,(R8)
                                 0x82, 0x12, 0x18,        // 1003 ADD.L R2,R8
                                 0x4A, 0x31, 0xFF, 0xF6,  // 1006 DBF.W R3,1000
                                 0x01, 0x02};
  const uint32_t saved = mmu_PageEntry(5);
  const auto prepare = [saved] {
    set(1, 0x12345678);
    set(2, 0x8000);
    set(3, 100);
    set(8, kData);
    mmu_SetPageEntry(5, (saved & ~0xFFu) | 0xA1);  // read rights only
  };
  Outcome o = run_both(code, prepare);
  mmu_SetPageEntry(5, saved);
  EXPECT_EQ(o.Registers[REG_PC], kHandler + 2);
  EXPECT_NE(o.Registers[REG_EXCEPTION], 0);
  EXPECT_EQ(o.Registers[REG_INSTRUCTION], kHandler);  // the STOP of the handler ran last
  EXPECT_EQ(o.Registers[8], 0x54000);
  // The frame on the stack holds the store's address as the reference gave it.
  EXPECT_LT(o.Registers[REG_SP], kSupervisorStack);
}

TEST_F(DecodeCache, StepAndTraceEndWhereTheCachedRunEnds) {
  // A loop of cached forms (moves, adds, a store and a load, DBF, BNE),
  // then STOP: the step loop and the trace loop reach the same registers
  // and memory as the run from the cache.
  const std::vector<int> code = {0x93, 0x3F, 0x00, 0x00, 0x00, 0x07, 0x13,  // 1000 MOVE.L #7,R3
                                 0x93, 0x10, 0x11,                          // 1007 MOVE.L R0,R1
                                 0x82, 0x01, 0x11,                          // 100A ADD.L #1,R1
                                 0x93, 0x11, 0x28,                          // 100D MOVE.L R1,(R8)
                                 0x93, 0x28, 0x12,                          // 1010 MOVE.L (R8),R2
                                 0x82, 0x12, 0x10,                          // 1013 ADD.L R2,R0
                                 0x4A, 0x31, 0xFF, 0xED,                    // 1016 DBF.W R3,1007
                                 0x9C, 0x01, 0x14,                          // 101A SUB.L #1,R4
                                 0x06, 0x05, 0xE0,                          // 101D BNE.B 1000
                                 0x01, 0x02};                               // 1020 STOP
  const auto prepare = [] {
    set(4, 3);
    set(8, kData);
  };
  Outcome cached = run_with(true, code, prepare);
  EXPECT_EQ(cached.Count, 3 * (1 + 8 * 6 + 2) + 1);

  SetUp();
  place(code);
  prepare();
  set(REG_SR, get(REG_SR) | SR_R);
  for (int n = 0; n < 10000 && get(REG_PC) != kCode + 0x20; ++n) cpu68_Step();
  cpu68_Step();  // the STOP
  for (int i = 0; i < 32; ++i) EXPECT_EQ(get(i), cached.Registers[i]) << "element " << i;
  EXPECT_EQ(get(REG_PC), cached.Registers[REG_PC]);
  EXPECT_TRUE(std::equal(cached.Memory.begin(), cached.Memory.end(), cpu_memory));

  SetUp();
  place(code);
  prepare();
  set(REG_SR, get(REG_SR) | SR_R);
  EXPECT_EQ(cpu68_Trace(), cached.Count);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(get(i), cached.Registers[i]) << "element " << i;
  EXPECT_EQ(get(REG_PC), cached.Registers[REG_PC]);
}

TEST_F(DecodeCache, StatisticsAndInstructionRegistersAsTheReferenceGives) {
  // The loop above, counted per command by both loops.
  const std::vector<int> code = {0x93, 0x10, 0x11,        // 1000 MOVE.L R0,R1
                                 0x82, 0x01, 0x10,        // 1003 ADD.L #1,R0
                                 0x4A, 0x31, 0xFF, 0xF6,  // 1006 DBF.W R3,1000
                                 0x01, 0x02};
  std::array<int64_t, 512> counts[2];
  for (int cached = 0; cached < 2; ++cached) {
    cpu68_ClearStatistics();
    run_with(cached != 0, code, [] { set(3, 4); });
    for (int i = 0; i < 512; ++i) counts[cached][i] = cpu68_Statistics[i];
  }
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[1][0x93], 5);
  EXPECT_EQ(counts[1][0x82], 5);
  EXPECT_EQ(counts[1][0x4A], 5);
}

}  // namespace
