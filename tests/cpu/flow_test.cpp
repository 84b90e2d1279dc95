#include "guest.h"

namespace {

using Flow = Guest;

TEST_F(Flow, ConditionsDecideBranches) {
  struct Case {
    int cc;
    int64_t flags;
    bool taken;
  };
  const Case cases[] = {
      {0, 0, true},           {1, 0, false} /* BSR handled below */,
      {2, 0, true},           {2, SR_C, false},       {3, SR_C, true},         {4, SR_Z, true},
      {4, 0, false},          {5, 0, true},           {6, SR_Z, true},         {6, 0, false},
      {7, 0, true},           {7, SR_C, false},       {8, 0, true},            {9, SR_N, true},
      {10, SR_V, false},      {11, SR_V, true},       {12, SR_N | SR_V, true}, {12, SR_N, false},
      {13, SR_V, true},       {14, 0, true},          {14, SR_Z, false},       {15, SR_Z, true},
      {15, 0, false},         {15, SR_N, true},
  };
  for (const auto& c : cases) {
    if (c.cc == 1) continue;
    SetUp();
    set(REG_SR, SR_S | c.flags);
    exec({0x06, c.cc, 0x10});
    EXPECT_EQ(get(REG_PC), kCode + 3 + (c.taken ? 0x10 : 0)) << c.cc << " " << c.flags;
  }
}

TEST_F(Flow, BranchWidthsAndWait) {
  exec({0x06, 0x00, 0xFD});  // WAIT: back to its own first byte
  EXPECT_EQ(get(REG_PC), kCode);
  exec({0x46, 0x00, 0xFF, 0xFC});
  EXPECT_EQ(get(REG_PC), kCode);
  exec({0x86, 0x00, 0x00, 0x01, 0x00, 0x00});
  EXPECT_EQ(get(REG_PC), kCode + 6 + 0x10000);
  exec({0x06, 0x10, 0x00});  // condition 16
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
  EXPECT_EQ(get64(get(REG_SP) + 8), static_cast<uint64_t>(kCode + 3));  // after the displacement
}

TEST_F(Flow, SubroutineCallAndReturnTrackTheLevel) {
  set(REG_LEVEL, 1);
  exec({0x46, 0x01, 0x01, 0x00});  // BSR.W +100
  EXPECT_EQ(get(REG_PC), kCode + 4 + 0x100);
  EXPECT_EQ(get(REG_SP), kSupervisorStack - 8);
  EXPECT_EQ(get64(get(REG_SP)), static_cast<uint64_t>(kCode + 4));
  EXPECT_EQ(get(REG_LEVEL), 2);
  put(kCode + 0x104, {0x01, 0x07});  // RTS
  step();
  EXPECT_EQ(get(REG_PC), kCode + 4);
  EXPECT_EQ(get(REG_SP), kSupervisorStack);
  EXPECT_EQ(get(REG_LEVEL), 1);

  set(REG_R0 + 1, kData);
  exec({0x80, 0x21});  // JSR.X (R1)
  EXPECT_EQ(get(REG_PC), kData);
  EXPECT_EQ(get64(get(REG_SP)), static_cast<uint64_t>(kCode + 2));
  EXPECT_EQ(get(REG_LEVEL), 2);
  exec({0xC0, 0x31});  // JMP.X (R1)+ moves R1 by 4
  EXPECT_EQ(get(REG_PC), kData);
  EXPECT_EQ(get(REG_R0 + 1), kData + 4);
}

TEST_F(Flow, FailedPushKeepsSpLowered) {
  set(REG_SR, 0);  // user mode with a user stack outside memory
  set(REG_SP, MMU_CPU_SIZE + 8);
  set(REG_SSP, kSupervisorStack);
  set(REG_R0 + 1, kData);
  exec({0x80, 0x21});
  EXPECT_TRUE(raised(CPU68_ADDRESS_ERROR));
  EXPECT_EQ(get(REG_USP), MMU_CPU_SIZE);
  EXPECT_EQ(get64(get(REG_SP) + 8), static_cast<uint64_t>(kCode + 2));  // PC was not changed
}

TEST_F(Flow, ReturnForms) {
  // RTD pops PC and releases n bytes.
  set(REG_SP, kSupervisorStack - 8);
  put64(kSupervisorStack - 8, 0x2000);
  exec({0x01, 0x09, 0x00, 0x20});
  EXPECT_EQ(get(REG_PC), 0x2000);
  EXPECT_EQ(get(REG_SP), kSupervisorStack + 0x20);

  // RTR: a condition word, then the return address; no privilege needed.
  SetUp();
  set(REG_SR, SR_R);
  set(REG_SP, kUserStack - 10);
  put(kUserStack - 10, {0x00, 0x0F});
  put64(kUserStack - 8, 0x2000);
  log_captured();
  exec({0x01, 0x0A});
  EXPECT_EQ(get(REG_SR), SR_R | 0x0F);
  EXPECT_EQ(get(REG_PC), 0x2000);
  EXPECT_EQ(get(REG_SP), kUserStack);
  EXPECT_NE(log_captured().find("RTR: PC = $"), std::string::npos);
}

TEST_F(Flow, DecrementAndBranch) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int64_t sr, counter, expect_counter;
    bool taken;
  };
  const int64_t bit40 = int64_t{1} << 40;
  const Case cases[] = {
      {"DBF.B counts", {0x0A, 0x31, 0x10}, SR_S, 2, 1, true},
      {"DBF.B ends at zero, keeps bits 8..31", {0x0A, 0x31, 0x10}, SR_S, 0x1200, 0x12FF, false},
      {"DBF.W clears bits 32..63", {0x4A, 0x31, 0x00, 0x10}, SR_S, bit40, 0xFFFF, false},
      {"DBF.L", {0x8A, 0x31, 0, 0, 0, 0x10}, SR_S, bit40 | 5, 4, true},
      {"DBEQ with Z set does nothing", {0x0A, 0x34, 0x10}, SR_S | SR_Z, 7, 7, false},
  };
  for (const auto& c : cases) {
    SetUp();
    set(REG_SR, c.sr);
    set(REG_R0 + 3, c.counter);
    place(c.bytes);
    step();
    int64_t next = kCode + static_cast<int64_t>(c.bytes.size());
    EXPECT_EQ(get(REG_R0 + 3), c.expect_counter) << c.what;
    EXPECT_EQ(get(REG_PC), next + (c.taken ? 0x10 : 0)) << c.what;
  }
  exec({0x0A, 0xE1, 0x10});  // counter register 14
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
}

TEST_F(Flow, SetOnCondition) {
  set(REG_R0 + 3, 0x1234);
  exec({0x0F, 0x05, 0x13});  // SETNE R3 with Z clear
  EXPECT_EQ(get(REG_R0 + 3), 0x12FF);
  set(REG_SR, SR_S | SR_Z);
  exec({0x0F, 0x05, 0x13});
  EXPECT_EQ(get(REG_R0 + 3), 0x1200);
  set(REG_R0 + 1, kData);
  exec({0x0F, 0x00, 0x21});  // SETT (R1)
  EXPECT_EQ(byte_at(kData), 0xFF);
  exec({0x0F, 0x05, 0x1E});  // into SP
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
}

TEST_F(Flow, LoadEffectiveAddress) {
  set(REG_R0 + 1, kData);
  set(REG_SR, SR_S | SR_Z);
  exec({0x40, 0x61, 0x10, 0x12});  // LEA.X +10(R1),R2
  EXPECT_EQ(get(REG_R0 + 2), kData + 0x10);
  EXPECT_EQ(flags(), "nZvc");
  exec({0x40, 0x21, 0x4E});  // PEA.X (R1)
  EXPECT_EQ(get(REG_SP), kSupervisorStack - 8);
  EXPECT_EQ(get64(kSupervisorStack - 8), static_cast<uint64_t>(kData));
  exec({0x40, 0x21, 0x1F});  // LEA to VOID names PC
  EXPECT_EQ(get(REG_PC), kData);
  exec({0x40, 0x21, 0x5E});  // LEA to SR
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
}

TEST_F(Flow, LinkAndUnlink) {
  const int64_t sp = kSupervisorStack, r13 = 0x3333;
  set(REG_R0 + 13, r13);
  exec({0x01, 0x05, 0x1F, 0x10, 0xED});  // LINK #10,SP,RD
  EXPECT_EQ(get(REG_R0 + 13), sp - 16);
  EXPECT_EQ(get(REG_SP), sp - 32);
  EXPECT_EQ(get64(sp - 24), static_cast<uint64_t>(sp));
  EXPECT_EQ(get64(sp - 32), static_cast<uint64_t>(r13));
  exec({0x01, 0x06, 0xED});  // UNLINK SP,RD
  EXPECT_EQ(get(REG_SP), sp);
  EXPECT_EQ(get(REG_R0 + 13), r13);

  for (int bad : {0x33, 0x1E, 0xF1}) {
    SetUp();
    exec({0x01, 0x05, 0x01, bad});
    EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION)) << bad;
    SetUp();
    exec({0x01, 0x06, bad});
    EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION)) << bad;
  }
}

TEST_F(Flow, PushAndPopRegisterLists) {
  set(REG_R0, 0x10);
  set(REG_R0 + 1, 0x11);
  set(REG_R0 + 5, 0x15);
  exec({0xD4, 0x00, 0x23, 0x4E});  // PUSHM.X <R015>
  EXPECT_EQ(get(REG_SP), kSupervisorStack - 24);
  EXPECT_EQ(get64(kSupervisorStack - 8), 0x10u);  // lowest register at the highest address
  EXPECT_EQ(get64(kSupervisorStack - 24), 0x15u);
  set(REG_R0, 0);
  set(REG_R0 + 1, 0);
  set(REG_R0 + 5, 0);
  exec({0xD5, 0x3E, 0x00, 0x23});  // POPM.X <R015>
  EXPECT_EQ(get(REG_SP), kSupervisorStack);
  EXPECT_EQ(get(REG_R0), 0x10);
  EXPECT_EQ(get(REG_R0 + 1), 0x11);
  EXPECT_EQ(get(REG_R0 + 5), 0x15);

  // To (R2)+ at size L: upwards, R2 moved by the total.
  set(REG_R0 + 2, kData);
  exec({0x94, 0x00, 0x21, 0x32});  // MOVEM.L <R05>,(R2)+
  EXPECT_EQ(get(REG_R0 + 2), kData + 8);
  EXPECT_EQ(mmu_GetLong(kData, true), 0x10);
  EXPECT_EQ(mmu_GetLong(kData + 4, true), 0x15);
}

TEST_F(Flow, LoadingPcJumpsAndSmallSizesRefuseSpAndPc) {
  put64(kData, 0x2000);
  set(REG_R0 + 1, kData);
  exec({0xD5, 0x21, 0x80, 0x00});  // MOVEM.X (R1),<PC>
  EXPECT_EQ(get(REG_PC), 0x2000);

  put(kData, {0x12, 0x34});
  set(REG_R0 + 4, 0);
  exec({0x55, 0x21, 0x80, 0x10});  // MOVEM.W (R1),<R4,PC>
  EXPECT_EQ(get(REG_R0 + 4), 0x1234);
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
  EXPECT_EQ(get(REG_SP), kSupervisorStack - 32);  // one exception, not two
}

// Loading a list stops at the first failed read: one exception, and the
// registers after it keep their values.
TEST_F(Flow, RegisterListLoadStopsAtFirstFailedRead) {
  for (int size : {SIZE_B, SIZE_W, SIZE_L, SIZE_X}) {
    SetUp();
    int bytes = cpu68_SizeBytes(size);
    set(REG_R0 + 1, MMU_CPU_SIZE - bytes);  // room for one register only
    set(REG_R0 + 3, 3);
    set(REG_R0 + 4, 4);
    set(REG_R0 + 5, 5);
    put(MMU_CPU_SIZE - bytes, {0, 0, 0, 0, 0, 0, 0, 0});
    // R3, R4, R5; at sizes B and W also SP and PC, which they refuse only
    // after the loop, so the read error is the one exception.
    exec({0x15 + size, 0x21, size < SIZE_L ? 0xC0 : 0x00, 0x38});
    EXPECT_TRUE(raised(CPU68_ADDRESS_ERROR)) << size;
    EXPECT_EQ(get(REG_R0 + 5), 0) << size;
    EXPECT_EQ(get(REG_R0 + 4), 4) << size;
    EXPECT_EQ(get(REG_R0 + 3), 3) << size;
    EXPECT_EQ(get(REG_SP), kSupervisorStack - 32) << size;
  }
}

// A small program: a loop calling a subroutine, then a trap whose handler
// returns with RTE, then STOP.
TEST_F(Flow, ProgramWithLoopSubroutineAndTrap) {
  put64(CPU68_VECTOR_TRAPS + 8 * 1, 0xA000);
  put(0xA000, {0xC2, 0x01, 0x12, 0x01, 0x08});  // ADD.X #1,R2; RTE
  int64_t count = run({
      0xD3, 0x00, 0x10,        // 1000 MOVE.X #0,R0
      0xD3, 0x1F, 0x0A, 0x11,  // 1003 MOVE.X #0A,R1
      0x06, 0x01, 0x0C,        // 1007 BSR.B 1016
      0x9C, 0x01, 0x11,        // 100A SUB.L #1,R1
      0x06, 0x05, 0xF7,        // 100D BNE.B 1007
      0x01, 0x00, 0x01,        // 1010 TRAP #1
      0x01, 0x02,              // 1013 STOP
      0x00,                    // 1015 NOP
      0xC2, 0x11, 0x10,        // 1016 ADD.X R1,R0
      0x01, 0x07,              // 1019 RTS
  });
  EXPECT_EQ(get(REG_R0), 55);
  EXPECT_EQ(get(REG_R0 + 2), 1);
  EXPECT_EQ(get(REG_SP), kSupervisorStack);
  EXPECT_EQ(get(REG_LEVEL), 1);
  EXPECT_EQ(get(REG_EXCEPTION), 1);
  EXPECT_EQ(count, 2 + 10 * 5 + 1 + 2 + 1);
}

}  // namespace
