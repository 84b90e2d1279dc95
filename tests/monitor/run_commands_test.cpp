/*
 * Drives the monitor's register displays, slot hooks and the commands that start, step and trace
 * guest code. A test sets a core's registers directly, types a line, and then checks the returned
 * text, the registers or guest memory. Programs are typed in through the assembler, which needs
 * core 0's table filled first. The SR_R flag decides how a command behaves: while it is set, G
 * only hands its address over and S and T refuse, so tests that really run code begin with it
 * clear.
 */
#include "monitor_fixture.h"

using RunCommands = MonitorTest;

TEST_F(RunCommands, RegisterDisplayInSupervisorMode) {
  for (int r = 0; r < 14; ++r) cpu68_SetRegister(0, r, r);
  cpu68_SetRegister(0, REG_SP, 0x1000);
  cpu68_SetRegister(0, REG_USP, 0x2000);
  cpu68_SetRegister(0, REG_PC, 0xABC);
  // These make up the 8C000005 expected below: the interrupt mask 3 is the C, the supervisor flag
  // the 8, and Z with C the final 5.
  cpu68_SetRegister(0, REG_SR, SR_S | SR_Z | SR_C | (int64_t{3} << SR_IM_SHIFT));
  std::string out = run("\x05");
  // The stack pointer in use is named in capitals between inverse switches, the other in small
  // letters. Flags follow the same rule: set ones are inverse capitals, clear ones small letters.
  std::string expected =
      "\rR0=0000000000000000 R1=0000000000000001 R2=0000000000000002 R3=0000000000000003"
      "\rR4=0000000000000004 R5=0000000000000005 R6=0000000000000006 R7=0000000000000007"
      "\rR8=0000000000000008 R9=0000000000000009 RA=000000000000000A RB=000000000000000B"
      "\rRC=000000000000000C RD=000000000000000D\x11SSP\x11=0000000000001000usp=0000000000002000"
      "\rPC=0000000000000ABC SR=000000008C000005  I=03  SSR=\x11S\x11re  CCR=n\x11Z\x11v\x11" "C\x11  Core=0";
  EXPECT_EQ(out, expected);
}

TEST_F(RunCommands, RegisterDisplayInUserModeShowsUSPInverse) {
  // In user mode SP is the user stack pointer, so this value must appear under USP.
  cpu68_SetRegister(1, REG_SP, 0x3000);
  cpu68_SetRegister(1, REG_SSP, 0x4000);
  cpu68_SetRegister(1, REG_SR, SR_R | SR_E | SR_N | SR_V);
  std::string out = run("1#");
  EXPECT_NE(out.find("ssp=0000000000004000\x11USP\x11=0000000000003000"), std::string::npos);
  // E and c are hex digits, so the literals are split to end the escape before them.
  EXPECT_NE(out.find("SSR=u\x11R\x11\x11" "E\x11  CCR=\x11N\x11z\x11V\x11" "c  Core=1"), std::string::npos);
  // Without a number the interpreter's own core is shown.
  EXPECT_NE(run("#", 1).find("Core=1"), std::string::npos);
}

TEST_F(RunCommands, FloatingPointDisplay) {
  cpu68_SetRegister(2, REG_FP0 + 1, std::bit_cast<int64_t>(1.5));
  std::string out = run("2\x06");
  std::string zero = std::string("0") + std::string(20, ' ');
  std::string onehalf = std::string("1,5") + std::string(18, ' ');
  // Each value is padded to 21 characters and has four in front, "FP0=", which makes 25. The other
  // four are the two line starts and the two blanks between the values.
  EXPECT_EQ(out.substr(0, 1 + 3 * 25 + 3), "\rFP0=" + zero + " FP1=" + onehalf + " FP2=" + zero + "\r");
  EXPECT_EQ(out.substr(out.size() - 6), "Core=2");
}

// The number before the command picks the slot. The output hook is kept at 0x40 and the input hook
// at 0x48; slot 8 and a missing number are refused with a bell.
TEST_F(RunCommands, SlotHooks) {
  run("1\x10");
  EXPECT_EQ(mmu_GetExtended(0x40, true).Value, 0xF204u);
  run("7\x0B");
  EXPECT_EQ(mmu_GetExtended(0x48, true).Value, 0xF29Cu);
  for (const char* line : {"8\x10", "\x10"}) EXPECT_EQ(run(line), "\r*** Illegal output slot\a") << line;
  EXPECT_EQ(run("\x0B"), "\r*** Illegal input slot\a");
}

// Nothing is executed here: the address is left at 0x38 and SR_V is set beside the running flag,
// which stays on.
TEST_F(RunCommands, GoWhileRunningHandsTheAddressToTheGuest) {
  cpu68_SetRegister(0, REG_SR, SR_R);
  EXPECT_EQ(run("2000G"), "");
  EXPECT_EQ(mmu_GetExtended(0x38, true).Value, 0x2000u);
  EXPECT_TRUE(cpu68_GetRegister(0, REG_SR) & SR_V);
  EXPECT_TRUE(cpu68_GetRegister(0, REG_SR) & SR_R);
}

TEST_F(RunCommands, StepAndTraceRefuseWhileRunning) {
  cpu68_SetRegister(0, REG_SR, SR_R);
  EXPECT_EQ(run("S"), "\r*** Stepping not available while running cpu-code\a");
  EXPECT_EQ(run("T"), "\r*** Tracing not available while running cpu-code\a");
}

// The rate is instructions per microsecond: 2500000 / 1250000 is 2,0. A time of 0 counts as 1, so
// 7 instructions give 7,0. Milliseconds are cut, not rounded: 999 microseconds show as 0.
TEST_F(RunCommands, RunStatisticsNeverDivideByZero) {
  struct Case {
    int64_t count, micros;
    const char* text;
  } cases[] = {
      {2500000, 1250000, "2,0 MIPS, 2.500.000 instructions, 1.250 ms."},
      {0, 0, "0,0 MIPS, 0 instructions, 0 ms."},
      {7, 0, "7,0 MIPS, 7 instructions, 0 ms."},
      {1, 999, "0,0 MIPS, 1 instructions, 0 ms."},
  };
  for (const Case& c : cases) EXPECT_EQ(cpu_RunStatistics(c.count, c.micros), c.text) << c.count;
}

TEST_F(RunCommands, RunCoreUntilItStops) {
  cpu68_InitCore0Table();
  run("1000:");
  run("!");
  run("NOP");
  run("STOP");
  run("");
  cpu68_SetRegister(0, REG_SR, SR_S);
  std::string out = run("1000\x07");
  // NOP and STOP: the instruction that ends the run is counted too.
  EXPECT_NE(out.find(" MIPS, 2 instructions, "), std::string::npos) << out;
  EXPECT_EQ(cpu_MonitorAdr, 0x1000);
  EXPECT_EQ(cpu68_GetRegister(0, REG_SR) & SR_R, 0);
}


TEST_F(RunCommands, CallReturnsOnRtsWithStatistics) {
  assemble(0x1000, {"MOVE.X #5,R0", "BSR 1010", "RTS"});
  assemble(0x1010, {"ADD.X #3,R0", "RTS"});
  cpu68_SetRegister(0, REG_SR, SR_S);
  // G pushes a return address, so the stack pointer must lie in writable memory.
  cpu68_SetRegister(0, REG_SP, 0x8000);
  std::string out = run("1000G");
  // MOVE, BSR, ADD and the two RTS make five.
  EXPECT_NE(out.find(" MIPS, 5 instructions, "), std::string::npos) << out;
  EXPECT_EQ(cpu68_GetRegister(0, REG_R0), 8);
  EXPECT_EQ(cpu_MonitorAdr, 0x1000);
}

TEST_F(RunCommands, StepShowsTheNextInstructionAndRegisters) {
  assemble(0x1000, {"MOVE.X #5,R0", "ADD.X #3,R0", "STOP"});
  cpu68_SetRegister(0, REG_SR, SR_S);
  std::string out = run("1000S");
  // The instruction shown is the one at the new PC, not the one executed.
  EXPECT_EQ(out.substr(0, 13), "\r0000001003: ");
  EXPECT_NE(out.find("ADD.X"), std::string::npos);
  EXPECT_NE(out.find("\rR0=0000000000000005 "), std::string::npos);
  // MOVE.X #5,R0 takes three bytes, so after one step PC is 0x1003. The next S has no number and
  // goes on from there.
  EXPECT_NE(out.find("PC=0000000000001003"), std::string::npos);
  out = run("S");
  EXPECT_NE(out.find("STOP"), std::string::npos);
  EXPECT_NE(out.find("\rR0=0000000000000008 "), std::string::npos);
}

// Only the state after the stop is shown. PC is then just behind STOP, at 0x1008, and the NOP is
// there to give that line a known instruction.
TEST_F(RunCommands, TraceRunsUntilTheCoreStops) {
  assemble(0x1000, {"MOVE.X #5,R0", "ADD.X #3,R0", "STOP", "NOP"});
  cpu68_SetRegister(0, REG_SR, SR_S);
  std::string out = run("1000T");
  EXPECT_EQ(out.substr(0, 13), "\r0000001008: ");
  EXPECT_NE(out.find("NOP"), std::string::npos);
  EXPECT_NE(out.find("\rR0=0000000000000008 "), std::string::npos);
  EXPECT_NE(log_captured().find("cpu68_Trace: _Core00 stopped on Running-Flag cleared"), std::string::npos);
}

// G and T start code as JSR would: calling a routine again and again leaves
// SP where it was and the stack never climbs into what lies above it (the
// ROM at $F000 in a real session).
TEST_F(RunCommands, RepeatedCallsKeepTheStackWhereItWas) {
  assemble(0x1000, {"JSR 1100", "RTS"});
  assemble(0x1100, {"ADD.X #1,R1", "RTS"});
  assemble(0x1200, {"ADD.X #1,R1", "STOP"});
  // A pattern above the stack: a pointer that crept upwards would let later pushes overwrite it.
  for (int64_t a = 0xF000; a < 0xF100; ++a) mmu_SetByte(a, static_cast<uint64_t>(a * 7), true);
  struct Case {
    const char* line;
    int64_t pc_after;  // where PC shows afterwards
  } cases[] = {
      {"1000G", 0x1000},  // the final RTS returns to the routine's start
      {"1000T", 0x1000},
      {"1200G", 0x1205},  // STOP: PC after it, the unused return address gone
      {"1200T", 0x1205},
  };
  for (const Case& c : cases) {
    cpu68_SetRegister(0, REG_SR, SR_S);
    cpu68_SetRegister(0, REG_SP, 0xF000);
    cpu68_SetRegister(0, REG_R0 + 1, 0);
    // One run would hardly show a leak, but eight bytes left over each time would move SP by 800
    // after a hundred.
    for (int i = 0; i < 100; ++i) {
      run(c.line);
      // With the running flag still set, the next G would only hand over its address and T would
      // refuse.
      cpu68_SetRegister(0, REG_SR, cpu68_GetRegister(0, REG_SR) & ~SR_R);
    }
    EXPECT_EQ(cpu68_GetRegister(0, REG_SP), 0xF000) << c.line;
    EXPECT_EQ(cpu68_GetRegister(0, REG_PC), c.pc_after) << c.line;
    // Each call adds one to R1, so 100 proves that every run executed the routine exactly once.
    EXPECT_EQ(cpu68_GetRegister(0, REG_R0 + 1), 100) << c.line;
    for (int64_t a = 0xF000; a < 0xF100; ++a)
      ASSERT_EQ(peek(a), (a * 7) & 0xFF) << c.line << " changed $" << std::hex << a;
  }
}

// Code that sets its own stack pointer owns the stack: its RTS pops what is
// there, as without the pushed address.
TEST_F(RunCommands, CodeWithItsOwnStackPopsFromIt) {
  assemble(0x1000, {"MOVE.X #8000,SP", "RTS"});
  mmu_SetExtended(0x8000, 0x1234, true);
  cpu68_SetRegister(0, REG_SR, SR_S);
  cpu68_SetRegister(0, REG_SP, 0xF000);
  run("1000G");
  // RTS takes the eight bytes at 0x8000, which leaves SP at 0x8008 and PC at 0x1234. SP is not put
  // back to 0xF000, since the code chose its own stack.
  EXPECT_EQ(cpu68_GetRegister(0, REG_SP), 0x8008);
  EXPECT_EQ(cpu68_GetRegister(0, REG_PC), 0x1234);
}
