#include "cpu/opcode_map.h"
#include "guest.h"

namespace {

using Exceptions = Guest;

// From SP upwards the frame holds the address of the instruction, the PC to return to, the old SP
// and the old SR, 8 bytes each. Supervisor mode is added to SR after the old value was saved, so R
// and C carry on into the handler.
TEST_F(Exceptions, UserModeExceptionFrameAndReturn) {
  const int64_t old_sr = SR_R | SR_C;
  set(REG_SR, old_sr);
  set(REG_SP, kUserStack);
  set(REG_SSP, kSupervisorStack);
  log_captured();
  exec({0x41, 0x00});  // no instruction
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
  EXPECT_EQ(get(REG_SR), old_sr | SR_S);
  EXPECT_EQ(get(REG_SP), kSupervisorStack - 32);
  EXPECT_EQ(get(REG_USP), kUserStack);
  const int64_t sp = get(REG_SP);
  EXPECT_EQ(get64(sp), static_cast<uint64_t>(kCode));
  EXPECT_EQ(get64(sp + 8), static_cast<uint64_t>(kCode + 2));
  EXPECT_EQ(get64(sp + 16), static_cast<uint64_t>(kUserStack));
  EXPECT_EQ(get64(sp + 24), static_cast<uint64_t>(old_sr));
  std::string log = log_captured();
  EXPECT_NE(log.find("cpu68_Exception: Switching to supervisor mode.\n"), std::string::npos);
  EXPECT_NE(log.find("cpu68_Exception: Illegal Instruction at $0000000000001000, vector = $000000000000FF90, "
                     "PC = $0000000000001002, new PC = $0000000000009000\n"),
            std::string::npos);

  // SP still points at the frame, as RTE needs. It takes PC, SP and SR from there, and SSP ends
  // where it was before the exception, with the 32 bytes released.
  put(0x9100, {0x01, 0x08});  // RTE
  set(REG_PC, 0x9100);
  step();
  EXPECT_EQ(get(REG_PC), kCode + 2);
  EXPECT_EQ(get(REG_SP), kUserStack);
  EXPECT_EQ(get(REG_SR), old_sr);
  EXPECT_EQ(get(REG_SSP), kSupervisorStack);
}

// Vectors are 8 bytes apart. TRAP n is at $FF00 + 8n, so 15 gives $FF78. Numbers 16 to 47 are
// interrupts from $FE00 on, so 47 gives $FE00 + 8 * 31 = $FEF8. Negative numbers count up from
// $FF80: -4 gives $FF80 + 8 * 3 = $FF98. The numbers 48 and -7, just outside these groups, go to
// the hardware vector.
TEST_F(Exceptions, VectorsOfEachNumber) {
  struct Case {
    int64_t number;
    int64_t vector;
    const char* name;
  };
  const Case cases[] = {
      {0, 0xFF00, "TRAP #0"},          {15, 0xFF78, "TRAP #15"},           {16, 0xFE00, "Interrupt #0, Mask #0"},
      {47, 0xFEF8, "Interrupt #31"},   {48, 0xFFF0, "Hardware Exception"}, {-1, 0xFF80, "Address Error"},
      {-2, 0xFF88, "Privilege Violation"}, {-4, 0xFF98, "Division By Zero"}, {-5, 0xFFA0, "MMU Exception"},
      {-6, 0xFFA8, "GPU Exception"},   {-7, 0xFFF0, "Hardware Exception"},
  };
  for (const auto& c : cases) {
    SetUp();
    // This vector gets a target of its own, so arriving at $A000 shows which vector was read.
    put64(c.vector, 0xA000);
    log_captured();
    cpu68_Exception(c.number);
    EXPECT_EQ(get(REG_PC), 0xA000) << c.number;
    EXPECT_EQ(get(REG_EXCEPTION), c.number) << c.number;
    EXPECT_NE(log_captured().find(std::string("cpu68_Exception: ") + c.name), std::string::npos) << c.number;
  }
}

TEST_F(Exceptions, InterruptMaskAndExceptionMask) {
  set(REG_SR, SR_S | (int64_t{5} << SR_IM_SHIFT));
  set(REG_INSTRUCTION, 0x1234);
  log_captured();
  // A masked interrupt leaves PC and SP alone, so no frame was pushed. The address in the log is
  // the one in REG_INSTRUCTION, not the PC.
  cpu68_Exception(16);  // IRQ: interrupt 0 below the mask
  EXPECT_EQ(get(REG_PC), kCode);
  EXPECT_EQ(get(REG_SP), kSupervisorStack);
  EXPECT_NE(log_captured().find("cpu68_Exception: Interrupt #0 (masked) at $0000000000001234\n"), std::string::npos);
  put64(0xFEF8, 0xA000);
  cpu68_Exception(47);  // NMI is never masked
  EXPECT_EQ(get(REG_PC), 0xA000);

  // A fresh guest is needed because the interrupt just taken has changed PC and the stack. From
  // here on SR_E is the mask: it holds back the division by zero, which isn't even recorded in
  // REG_EXCEPTION, but not a trap.
  SetUp();
  set(REG_SR, SR_S | SR_E);
  set(REG_INSTRUCTION, 0x1234);
  log_captured();
  cpu68_Exception(CPU68_DIVISION_BY_ZERO);
  EXPECT_EQ(get(REG_PC), kCode);
  EXPECT_EQ(get(REG_EXCEPTION), 0);
  EXPECT_NE(log_captured().find("cpu68_Exception: Exception #4 (masked) at $0000000000001234\n"), std::string::npos);
  cpu68_Exception(3);  // traps are never masked
  EXPECT_EQ(get(REG_PC), kHandler);
}

TEST_F(Exceptions, Traps) {
  // $FF18 is the vector of TRAP #3, $FF00 + 3 * 8.
  put64(0xFF18, 0xA000);
  log_captured();
  exec({0x01, 0x00, 0x03});
  EXPECT_EQ(get(REG_PC), 0xA000);
  EXPECT_EQ(get(REG_EXCEPTION), 3);
  EXPECT_EQ(get64(get(REG_SP) + 8), static_cast<uint64_t>(kCode + 3));  // RTE returns past the TRAP
  EXPECT_NE(log_captured().find("cpu68_CMD00_100: TRAP #3\n"), std::string::npos);
  // Traps end at 15. Exception number 16 is already interrupt 0, so a TRAP with operand $10 must
  // be refused rather than passed on.
  exec({0x01, 0x00, 0x10});
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
}

// Each of the four stores fails and is logged separately, so one failure does not end the entry.
// PC then comes from the hardware vector, while the log still names the exception that started it.
TEST_F(Exceptions, FrameThatCannotBeStoredGoesToTheHardwareVector) {
  set(REG_SP, MMU_CPU_SIZE + 0x100);
  put64(0xFFF0, 0xA000);
  log_captured();
  cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION);
  EXPECT_EQ(get(REG_PC), 0xA000);
  std::string log = log_captured();
  for (const char* line : {"cpu68_Exception: SR could not be saved on the stack.\n",
                           "cpu68_Exception: SP could not be saved on the stack.\n",
                           "cpu68_Exception: PC could not be saved on the stack.\n",
                           "cpu68_Exception: Instruction address could not be saved on the stack.\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_NE(log.find("Illegal Instruction at $"), std::string::npos);
}

// Guest code may put SP or PC anywhere: arithmetic on them at the edge of the
// 64-bit range wraps round (the sanitizer build checks the host does no worse).
TEST_F(Exceptions, StackAndProgramCounterAtTheEdgeOfTheRangeWrapRound) {
  constexpr int64_t kMin = INT64_MIN, kMax = INT64_MAX;
  put64(0xFFF0, kHandler);

  set(REG_SP, kMin);  // the frame's four pushes go below the lowest value
  cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION);
  EXPECT_EQ(get(REG_SP), kMax - 31);
  EXPECT_EQ(get(REG_PC), kHandler);

  set(REG_SR, SR_S);
  set(REG_SP, kMax - 3);  // RTS pops past the highest value
  exec({0x01, 0x07});
  // The pop wrapped SP to kMin + 4, the failed read's frame went below that.
  EXPECT_EQ(get(REG_SP), kMax - 27);
  EXPECT_TRUE(raised(CPU68_ADDRESS_ERROR)) << get(REG_EXCEPTION);

  set(REG_SR, SR_S);
  set(REG_SP, kSupervisorStack);
  set(REG_PC, kMax);  // the fetch fails before PC moves past the top
  EXPECT_GE(cpu68_Run(0), 2);
  EXPECT_EQ(get(REG_EXCEPTION), CPU68_ILLEGAL_INSTRUCTION);
}

// The bytes are STOP, RESET and RTE. The privilege check has to come before any effect: a user
// program's STOP must leave R set.
TEST_F(Exceptions, PrivilegedInstructionsInUserMode) {
  for (std::vector<int> bytes : {std::vector<int>{0x01, 0x02}, {0x01, 0x04}, {0x01, 0x08}}) {
    SetUp();
    set(REG_SR, SR_R);
    set(REG_SP, kUserStack);
    place(bytes);
    log_captured();
    step();
    EXPECT_TRUE(raised(CPU68_PRIVILEGE_VIOLATION)) << bytes[1];
    EXPECT_TRUE(flag(SR_R)) << bytes[1];  // the core keeps running
  }
  EXPECT_EQ(get(REG_USP), kUserStack);
}

// Every row of the map run once in user mode, with register and (R3)
// operands: Privilege Violation comes exactly from the rows marked privileged.
TEST_F(Exceptions, PrivilegeViolationExactlyWhereTheMapSaysSo) {
  int privileged = 0;
  for (int command = 0; command < 512; ++command) {
    const cpu68_OpcodeInfo& row = cpu68_Opcode(command);
    if (command == CPU68_EXTENDED_PREFIX) continue;  // the extended rows stand for it
    SetUp();
    std::vector<int> bytes;
    if (command >= 0x100) bytes.push_back(CPU68_EXTENDED_PREFIX);
    bytes.push_back(command & 0xFF);
    for (int i = 0; i < row.OperandCount; ++i) {
      switch (row.Operands[i].Field) {
        case cpu68_Field::Source: bytes.push_back(R(1)); break;
        case cpu68_Field::Destination: bytes.push_back(R(2)); break;
        case cpu68_Field::OptionalDestination: bytes.push_back(0x1F); break;  // VOID
        case cpu68_Field::Control: bytes.push_back(At(3)); break;
        case cpu68_Field::RegisterList:
        case cpu68_Field::FPRegisterList: bytes.insert(bytes.end(), {0x00, 0x03}); break;
        case cpu68_Field::Condition: bytes.push_back(0x04); break;
        case cpu68_Field::CounterCondition: bytes.push_back(0x44); break;
        case cpu68_Field::Displacement: bytes.insert(bytes.end(), cpu68_SizeBytes(row.Operands[i].Size), 0); break;
        case cpu68_Field::TrapNumber: bytes.push_back(0x05); break;
        case cpu68_Field::CopCommand: bytes.push_back(0x02); break;
        case cpu68_Field::Constant16: bytes.insert(bytes.end(), {0x00, 0x00}); break;
        case cpu68_Field::LinkRegisters: bytes.push_back(0x45); break;
        case cpu68_Field::None: break;
      }
    }
    for (int r = 0; r < 14; ++r) set(REG_R0 + r, r == 3 ? kData : 0);
    set(REG_SR, SR_R);
    set(REG_SP, kUserStack);
    place(bytes);
    log_captured();
    step();
    const bool violation = get(REG_EXCEPTION) == CPU68_PRIVILEGE_VIOLATION;
    EXPECT_EQ(violation, row.Privileged) << std::hex << command << " " << row.Mnemonic;
    privileged += row.Privileged;
  }
  EXPECT_GE(privileged, 14);  // COP, STOP, RESET, RTE, the memory manager and the cores
}

// STOP clears bit 63 along with R, and just S is left of the SR set above.
TEST_F(Exceptions, StopLogsAndClearsRunning) {
  set(REG_SR, SR_S | SR_R | static_cast<int64_t>(uint64_t{1} << 63));
  log_captured();
  exec({0x01, 0x02});
  EXPECT_EQ(get(REG_SR), SR_S);
  std::string log = log_captured();
  EXPECT_NE(log.find("cpu68_CMD00_102: _Core00 STOP at $0000000000001000\n"), std::string::npos);
  EXPECT_NE(log.find("cpu68_CMD00_102: _Core00 stopped\n"), std::string::npos);
}

// RESET takes PC from its vector and clears E and the low flags. R survives, so the core goes on
// at the new address, and general registers keep their values.
TEST_F(Exceptions, ResetKeepsRunningAndReadsTheResetVector) {
  put64(CPU68_VECTOR_RESET, 0xB000);
  set(REG_SR, SR_S | SR_R | SR_E | 0xF);
  set(REG_R0 + 1, 77);
  exec({0x01, 0x04});
  EXPECT_EQ(get(REG_SR), SR_S | SR_R);
  EXPECT_EQ(get(REG_PC), 0xB000);
  EXPECT_EQ(get(REG_R0 + 1), 77);
}

TEST_F(Exceptions, CoprocessorCallReachesTheDispatcherWithTheCore) {
  // The function assigned below captures nothing, so it can reach this variable only because it is
  // static. The assignment of -1 is separate since a static is initialised just once, even if the
  // test runs again.
  static int called_with;
  called_with = -1;
  cpu68_CoprocessorDispatcher = [](int core) { called_with = core; };
  exec({0x01, 0x01, 0x42});
  EXPECT_EQ(called_with, 0);
}

}  // namespace

// A handler that cannot be fetched, reached again by its own failed fetch,
// would repeat the exception forever: the core stops with one log line.
TEST_F(Exceptions, DoubleFaultStopsTheCore) {
  struct Case {
    const char* what;
    int64_t illegalVector;  // where Illegal Instruction, and so every failed fetch, goes
    int64_t start;
  } cases[] = {
      {"vectors left at $FF", -1, -1},
      {"handler beyond memory", MMU_CPU_SIZE + 0x100, kCode},
  };
  for (const Case& c : cases) {
    SetUp();
    put64(0xFF90, static_cast<uint64_t>(c.illegalVector));
    put(kCode, {0xFF, 0xFF});  // an illegal instruction where the run starts
    set(REG_PC, c.start);
    log_captured();
    cpu68_Run(0);  // returns only because the core stopped
    std::string log = log_captured();
    EXPECT_FALSE(flag(SR_R)) << c.what;
    EXPECT_EQ(get(REG_PC), c.illegalVector + 2) << c.what;  // as the failed fetch left it
    size_t at = log.find("cpu68_Exception: _Core00 double fault (Illegal Instruction at $");
    EXPECT_NE(at, std::string::npos) << c.what << "\n" << log;
    // The search goes on from the end of the first message, so a second double fault in the log
    // would fail the test.
    EXPECT_EQ(log.find("double fault", log.find('\n', at)), std::string::npos) << c.what;
  }
}

TEST_F(Exceptions, UnreadableVectorIsADoubleFault) {
  // With 16-bit pages, entry 0 covers addresses 0 to $FFFF and with them every vector.
  const uint32_t page0 = mmu_PageTable[0];
  mmu_PageTable[0] = 0;  // the vectors (and the stack) are gone
  set(REG_SR, SR_S | SR_R);
  set(REG_PC, kCode + 2);
  set(REG_INSTRUCTION, kCode);
  log_captured();
  cpu68_Exception(CPU68_DIVISION_BY_ZERO);
  // The mapping is put back before the checks, so that a failed one cannot leave later tests
  // without it.
  mmu_PageTable[0] = page0;
  EXPECT_FALSE(flag(SR_R));
  EXPECT_EQ(get(REG_PC), kCode + 2);
  // The vector is read before the frame is built. When that read fails, SP and PC stay as they
  // were, and the log can still name the instruction.
  EXPECT_EQ(get(REG_SP), kSupervisorStack);  // nothing pushed
  EXPECT_NE(log_captured().find("cpu68_Exception: _Core00 double fault (Division By Zero at $0000000000001000, "
                                "vector = $000000000000FF98), core stopped\n"),
            std::string::npos);
}

// An unfetchable handler whose failed fetch goes to a working handler is an
// ordinary exception: the guest sees it.
TEST_F(Exceptions, UnfetchableHandlerWithAWorkingIllegalHandlerIsNoDoubleFault) {
  // Just this one vector is broken. The failed fetch at -1 raises Illegal Instruction, whose own
  // vector leads to a handler that can be fetched, so the chain ends there.
  put64(0xFF18, static_cast<uint64_t>(-1));  // TRAP #3
  log_captured();
  EXPECT_EQ(run({0x01, 0x00, 0x03}), 3);  // TRAP #3, the failed fetch, STOP in the handler
  std::string log = log_captured();
  EXPECT_EQ(log.find("double fault"), std::string::npos) << log;
  EXPECT_NE(log.find("Illegal Instruction at $FFFFFFFFFFFFFFFF"), std::string::npos) << log;
}
