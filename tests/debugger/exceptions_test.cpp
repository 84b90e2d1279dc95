/*
 * Runs a program around one faulting or trapping instruction and checks whether the debugger stops
 * for it, depending on the mask of exception kinds chosen beforehand. A stop carries the
 * exception's name, the address of the instruction that caused it and, as Pc, the handler that has
 * not run yet. With no matching kind the run goes through the handler and ends.
 */
#include "machine.h"

namespace {

using ExceptionStops = Machine;

TEST_F(ExceptionStops, ChosenKindsStopWithTheirNameAndAddress) {
  const struct Case {
    const char* instruction;
    uint32_t kinds;
    const char* name;  // nullptr: runs to the handler's STOP
  } cases[] = {
      {"DIVU.L #0,R1", DBG_DIVISION_BY_ZERO, "Division By Zero"},
      {"DIVU.L #0,R1", DBG_TRAPS | DBG_ADDRESS_ERROR, nullptr},
      {"TRAP #3", DBG_TRAPS, "TRAP #3"},
      {"TRAP #3", DBG_INTERRUPTS, nullptr},
      {"MOVE.L (R9),R1", DBG_ADDRESS_ERROR, "Address Error"},
      {"RTE", DBG_PRIVILEGE_VIOLATION, "Privilege Violation"},
      {"ILLEGAL", DBG_ILLEGAL_INSTRUCTION, "Illegal Instruction"},
  };
  for (const Case& c : cases) {
    SetUp();
    const auto at = assemble(kCode, {"NOP", c.instruction, "STOP"});
    set(9, -16);  // no such address
    // RTE violates privilege only outside supervisor mode, so S is cleared before the run.
    if (std::string(c.instruction) == "RTE") set(REG_SR, 0);  // user mode
    set(REG_PC, kCode);
    dbg_SetExceptionStops(c.kinds);
    const dbg_Stop s = dbg_Continue();
    if (!c.name) {
      EXPECT_EQ(s.Reason, dbg_Reason::Ended) << c.instruction << ": " << dbg_DescribeStop(s);
      // The handler's STOP is two bytes long and Pc is already past it.
      EXPECT_EQ(s.Pc, kHandler + 2) << c.instruction;
      continue;
    }
    ASSERT_EQ(s.Reason, dbg_Reason::Exception) << c.instruction << ": " << dbg_DescribeStop(s);
    EXPECT_EQ(s.ExceptionName, c.name);
    EXPECT_EQ(s.Address, at[1]) << c.instruction;
    EXPECT_EQ(s.Pc, kHandler) << c.instruction << ": stopped at the handler, before it ran";
    EXPECT_EQ(dbg_DescribeStop(s), std::string("exception ") + c.name + " at $" + hexstringmin(at[1]) +
                                       ", handler at $" + hexstringmin(kHandler));
  }
}

// The kind is chosen, yet with E set in the status register the division must not stop the run.
TEST_F(ExceptionStops, MaskedExceptionsDoNotStop) {
  assemble(kCode, {"DIVU.L #0,R1", "STOP"});
  set(REG_SR, SR_S | SR_E);
  dbg_SetExceptionStops(DBG_DIVISION_BY_ZERO);
  EXPECT_EQ(dbg_Continue().Reason, dbg_Reason::Ended);
}

// 15, 16, 47 and 48 lie at the borders of the groups, where a range check would be off by one.
TEST_F(ExceptionStops, KindOfEveryNumber) {
  EXPECT_EQ(dbg_ExceptionKind(CPU68_ADDRESS_ERROR), DBG_ADDRESS_ERROR);
  EXPECT_EQ(dbg_ExceptionKind(CPU68_GPU_EXCEPTION), DBG_GPU_EXCEPTION);
  EXPECT_EQ(dbg_ExceptionKind(CPU68_MMU_EXCEPTION), DBG_MMU_EXCEPTION);
  EXPECT_EQ(dbg_ExceptionKind(15), DBG_TRAPS);
  EXPECT_EQ(dbg_ExceptionKind(16), DBG_INTERRUPTS);
  EXPECT_EQ(dbg_ExceptionKind(47), DBG_INTERRUPTS);
  EXPECT_EQ(dbg_ExceptionKind(48), DBG_HARDWARE_EXCEPTION);
}

}  // namespace
