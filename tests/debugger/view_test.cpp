/*
 * Checks what the debugger hands to a window: rows of code, registers, flags, stack, memory and
 * watches, the German texts for stops, and the edits a user types in. Many cases set guest
 * registers and memory directly and compare the rows that come back; others set breakpoints, run
 * the loop and look at where it stopped. Guest state and the debugger's breakpoints, watchpoints
 * and symbols are shared between these calls, so the order of steps within a case matters.
 */
#include "debugger/view.h"

#include "debugger/symbols.h"

#include "cpu/step_trace.h"
#include "machine.h"

namespace {

// The guide's loop: instructions of 2, 4, 3, 3 and 2 bytes, so lines before
// an address can only be found by decoding towards it.
class View : public Machine {
 protected:
  std::vector<int64_t> at;
  void SetUp() override {
    Machine::SetUp();
    // The DBF names its target as an address, so 1006 has to stay the address of the ADD if the
    // lines before it change.
    at = assemble(kCode, {"CLR.X R0", "MOVE.X #9,R1", "ADD.X #2,R0", "DBF R1,1006", "STOP"});
  }
  static std::vector<int64_t> addresses(const std::vector<dbg_CodeLine>& lines) {
    std::vector<int64_t> a;
    for (const auto& l : lines) a.push_back(l.Address);
    return a;
  }
};

TEST_F(View, CodeAroundLandsOnTheAddressAndMarksThePcAndBreakpoints) {
  // Pins the layout that the cases below write as plain numbers.
  ASSERT_EQ(at, (std::vector<int64_t>{0x1000, 0x1002, 0x1006, 0x1009, 0x100C}));
  set(REG_PC, 0x1006);
  const int id = breakpoint(0x1009);
  // Three lines before the address and two from it on, the address itself included.
  const auto lines = dbg_CodeAround(0x1009, 3, 2);
  EXPECT_EQ(addresses(lines), (std::vector<int64_t>{0x1000, 0x1002, 0x1006, 0x1009, 0x100C}));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].Bytes, "D3 1F 09 11");
  EXPECT_EQ(lines[1].Text, "MOVE.X   #09,R1");
  // The distance counts from the next instruction: $100C - 6 = $1006.
  EXPECT_EQ(lines[3].Text, "DBF.B    R1,00001006 {-6}");
  for (const auto& l : lines) {
    EXPECT_EQ(l.Current, l.Address == 0x1006) << hexstringmin(l.Address);
    // A line carries the id of its breakpoint, or 0 without one.
    EXPECT_EQ(l.Breakpoint, l.Address == 0x1009 ? id : 0) << hexstringmin(l.Address);
  }
  // With nothing before it the view starts at the address.
  EXPECT_EQ(addresses(dbg_CodeAround(0, 4, 1)), (std::vector<int64_t>{0}));
}

TEST_F(View, CodeAndStackAreNamedByTheLoadedSymbols) {
  ASSERT_EQ(dbg_LoadSymbolText("qv64-symbols 1\n"
                               "file\t0\tloop.s\n"
                               "symbol\tLOOP\t0000000000001006\tlabel\n"
                               "symbol\tSTART\t0000000000001000\tlabel\n"
                               "symbol\tTIMES\t0000000000001002\tequ\n",
                               ""),
            "");
  std::vector<std::string> names;
  for (const auto& l : dbg_CodeAround(kCode, 0, 4)) names.push_back(l.Name);
  // TIMES is an EQU with the value $1002, yet the line there is START+$2: such a value does not
  // name code.
  EXPECT_EQ(names, (std::vector<std::string>{"START", "START+$2", "LOOP", "LOOP+$3"}));
  set(REG_SP, 0x3000);
  put64(0x3000, 0x1009);
  // A stack word that falls near a label is named like a code address, which makes return
  // addresses readable.
  EXPECT_EQ(dbg_StackRows(1)[0].Name, "LOOP+$3");
  // The stop is filled in by hand, so its text is tested without a run.
  dbg_Stop stop;
  stop.Reason = dbg_Reason::Breakpoint;
  stop.Id = 1;
  stop.Pc = 0x1009;
  EXPECT_EQ(dbg_StopText(stop), "Haltepunkt 1 bei $00001009 (LOOP+$3)");
  dbg_ClearSymbols();
  EXPECT_EQ(dbg_CodeAround(kCode, 0, 1)[0].Name, "");
}

TEST_F(View, AClickSetsAndClearsABreakpointThatStopsTheRun) {
  // The toggle returns the new breakpoint's id, or 0 when it has removed the one that was there.
  const int id = dbg_ToggleBreakpoint(0x1006);
  ASSERT_NE(id, 0);
  EXPECT_EQ(dbg_BreakpointAt(0x1006), id);
  dbg_Stop s = dbg_Continue();
  EXPECT_EQ(s.Reason, dbg_Reason::Breakpoint);
  EXPECT_EQ(s.Pc, 0x1006);
  EXPECT_EQ(dbg_ToggleBreakpoint(0x1006), 0);
  EXPECT_EQ(dbg_BreakpointAt(0x1006), 0);
  s = dbg_Continue();
  EXPECT_EQ(s.Reason, dbg_Reason::Ended) << dbg_DescribeStop(s);
  EXPECT_EQ(s.Pc, 0x100E);  // after the STOP
}

TEST_F(View, RunToHereStopsThereOrEarlierAndLeavesNoBreakpoint) {
  dbg_Stop s = dbg_RunTo(0x1009);
  EXPECT_EQ(s.Reason, dbg_Reason::Breakpoint);
  EXPECT_EQ(s.Pc, 0x1009);
  EXPECT_EQ(get(0), 2);  // one ADD ran
  // The breakpoint that ended the run is gone once dbg_RunTo returns.
  EXPECT_EQ(dbg_BreakpointAt(0x1009), 0);
  // A breakpoint on the way stops it first; the temporary one goes all the same.
  set(REG_PC, kCode);
  breakpoint(0x1006);
  s = dbg_RunTo(0x100C);
  EXPECT_EQ(s.Pc, 0x1006);
  dbg_ClearBreakpoint(dbg_BreakpointAt(0x1006));
  // Had the temporary breakpoint at $100C survived, this run would stop there instead of ending.
  s = dbg_Continue();
  EXPECT_EQ(s.Reason, dbg_Reason::Ended) << dbg_DescribeStop(s);
  // R1 runs from 9 down to 0, which makes ten rounds of 2. The restart at kCode cleared R0 first,
  // so the earlier ADD does not count.
  EXPECT_EQ(get(0), 20);
}

TEST_F(View, RegistersAndFlagsAreShownAndEdited) {
  // The rows build on each other: 10+R1 is $20 because the first row set R1 to $10. Numbers are
  // hexadecimal without the $ too. IM takes up to $1F and C only one bit, so $20 and 2 are
  // refused, and a refused row must leave the register as the row before it did.
  const struct Case {
    const char* name;
    const char* value;
    int index;         // the register to look at
    int64_t expected;  // its value afterwards
    bool refused;
  } cases[] = {
      {"R1", "$10", 1, 0x10, false},
      {"r13", "10+R1", 13, 0x20, false},  // an expression, over the registers as they are
      {"PC", "1002", REG_PC, 0x1002, false},
      {"Z", "1", REG_SR, SR_S | SR_Z, false},
      {"z", "0", REG_SR, SR_S, false},
      {"IM", "1F", REG_SR, SR_S | SR_IM, false},
      {"IM", "20", REG_SR, SR_S | SR_IM, true},
      {"C", "2", REG_SR, SR_S | SR_IM, true},
      {"R99", "1", 1, 0x10, true},
      {"R1", "1+", 1, 0x10, true},
  };
  for (const Case& c : cases) {
    const std::string error = dbg_SetRow(c.name, c.value);
    EXPECT_EQ(error.empty(), !c.refused) << c.name << " := " << c.value << ": " << error;
    EXPECT_EQ(get(c.index), c.expected) << c.name << " := " << c.value;
  }
  const auto registers = dbg_RegisterRows();
  ASSERT_EQ(registers.size(), 19u);
  EXPECT_EQ(registers[1].Name, "R1");
  EXPECT_EQ(registers[1].Value, "0000000000000010");
  EXPECT_EQ(registers[15].Name, "PC");
  EXPECT_EQ(registers[15].Value, "0000000000001002");
  std::string flags;
  for (const auto& f : dbg_FlagRows()) flags += f.Name + "=" + f.Value + " ";
  // S is still set from the start and IM holds its last accepted value.
  EXPECT_EQ(flags, "C=0 V=0 Z=0 N=0 E=0 S=1 IM=1F ");
}

TEST_F(View, TheStackShowsExtendedWordsFromSp) {
  set(REG_SP, 0x3000);
  put64(0x3000, 0x1006);
  put64(0x3008, 0x123456789ABCDEF0);
  const auto rows = dbg_StackRows(2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Offset, "SP");
  EXPECT_EQ(rows[0].Value, "0000000000001006");
  EXPECT_EQ(rows[1].Offset, "SP+$08");
  EXPECT_EQ(rows[1].Value, "123456789ABCDEF0");
  set(REG_SP, -16);
  // There is no memory at -16, so the row shows question marks instead of a number.
  EXPECT_EQ(dbg_StackRows(1)[0].Value, "????????????????");
}

TEST_F(View, MemoryIsShownAndChangedWholeOrNotAtAll) {
  // Bytes are hexadecimal, with or without $, and one digit is enough: 7 is stored as 07. The
  // fifth byte was not given and keeps its $FF.
  EXPECT_EQ(dbg_SetMemory(0x2000, "41 42 $43 7"), "");
  auto rows = dbg_MemoryRows(0x2000, 2);
  ASSERT_EQ(rows.size(), 2u);
  // A row holds 16 bytes, so the second one starts at $2010.
  EXPECT_EQ(rows[1].Address, 0x2010);
  EXPECT_EQ(std::vector<std::string>(rows[0].Bytes.begin(), rows[0].Bytes.begin() + 5),
            (std::vector<std::string>{"41", "42", "43", "07", "FF"}));
  // $07 has no printable character and appears as a dot.
  EXPECT_EQ(rows[0].Characters.substr(0, 4), "ABC.");
  for (const char* bad : {"4G", "123", "", "  ", "$"}) {
    EXPECT_NE(dbg_SetMemory(0x2000, bad), "") << bad;
    // The first byte still holds the $41 stored above, so the refused text changed nothing there.
    EXPECT_EQ(mmu_GetByte(0x2000, true), 0x41) << bad;
  }
  // A store that would run off memory stores nothing.
  const int64_t end = -16;
  // A negative result means the byte cannot be read; the check makes sure the address really lies
  // outside memory.
  ASSERT_LT(mmu_GetByte(end, true), 0);
  EXPECT_NE(dbg_SetMemory(end, "00"), "");
  EXPECT_EQ(dbg_MemoryRows(end, 1)[0].Bytes[0], "??");
}

TEST_F(View, WatchpointsAreSetFromARangeOrAnAddress) {
  // A single address watches one byte: $4000+R1 with R1 at $10 becomes $4010.$4010. Refused are an
  // end before the start, a missing end, an expression that does not parse and a watch with no
  // kind of access.
  const struct Case {
    const char* range;
    int access;
    const char* row;  // nullptr: refused
  } cases[] = {
      {"4000.4007", DBG_WRITE, "$00004000.$00004007 schreiben"},
      {"$4000+R1", DBG_READ, "$00004010.$00004010 lesen"},
      {"4000.3FFF", DBG_WRITE, nullptr},
      {"4000.", DBG_WRITE, nullptr},
      {"((", DBG_READ_WRITE, nullptr},
      {"4000", 0, nullptr},
  };
  set(1, 0x10);
  for (const Case& c : cases) {
    // The reset starts the ids at 1 again, which the expected text relies on; R1 keeps its value.
    dbg_Reset();
    std::string error;
    const int id = dbg_SetWatchText(c.range, c.access, error);
    const auto rows = dbg_WatchRows();
    if (!c.row) {
      EXPECT_EQ(id, 0) << c.range;
      EXPECT_NE(error, "") << c.range;
      EXPECT_TRUE(rows.empty()) << c.range;
      continue;
    }
    EXPECT_EQ(error, "") << c.range;
    ASSERT_EQ(rows.size(), 1u) << c.range;
    EXPECT_EQ(rows[0].Id, id);
    EXPECT_EQ(rows[0].Text, "1: " + std::string(c.row));
  }
}

TEST_F(View, WatchesShowAValueOrTheError) {
  set(1, 0x10);
  // Hexadecimal first, then decimal: $10 + 8 = $18 = 24.
  EXPECT_EQ(dbg_WatchValue("R1+8"), "$18 (24)");
  EXPECT_EQ(dbg_WatchValue("R1+"), "ungültig");
  // Memory that cannot be read gives the same word as a faulty expression.
  EXPECT_EQ(dbg_WatchValue("[FFFFFFFFFFFFFFF0]"), "ungültig");
}

TEST_F(View, StopsAreSaidInTheWindowsWords) {
  dbg_Stop bp;
  bp.Reason = dbg_Reason::Breakpoint;
  bp.Id = 1;
  bp.Pc = 0x1010;
  dbg_Stop watch;
  watch.Reason = dbg_Reason::Watchpoint;
  watch.Id = 2;
  watch.Pc = 0x1012;
  watch.Address = 0x4000;
  watch.Size = 4;
  watch.Write = true;
  watch.After = 7;
  // A read shows the one value found, Before, where a write shows old and new; size 1 also tests
  // the singular Byte.
  dbg_Stop read = watch;
  read.Write = false;
  read.Size = 1;
  read.Before = 0x41;
  dbg_Stop exception;
  exception.Reason = dbg_Reason::Exception;
  exception.ExceptionName = "Address Error";
  exception.Address = 0x1004;
  exception.Pc = 0xF580;
  dbg_Stop high;
  high.Reason = dbg_Reason::Pause;
  // Too large for eight digits, so the address is written with sixteen.
  high.Pc = 0x123456789A;
  const struct Case {
    dbg_Stop stop;
    const char* text;
  } cases[] = {
      {bp, "Haltepunkt 1 bei $00001010"},
      {watch, "Überwachung 2: 4 Bytes bei $00004000 geschrieben, $00000000 -> $00000007, PC $00001012"},
      {read, "Überwachung 2: 1 Byte bei $00004000 gelesen, $41, PC $00001012"},
      {exception, "Ausnahme Address Error bei $00001004, Behandlung bei $0000F580"},
      {high, "Angehalten bei $000000123456789A"},
  };
  for (const Case& c : cases) EXPECT_EQ(dbg_StopText(c.stop), c.text);
  EXPECT_EQ(dbg_LastRunText(exception), "Letzter Lauf: Address Error bei $00001004");
  // This text reports exceptions; a run that stopped at a breakpoint counts as one without.
  EXPECT_EQ(dbg_LastRunText(bp), "Letzter Lauf: ohne Ausnahme beendet");
}

// What ends the monitor's runs, which the debugger did not start.
TEST_F(View, TheLastExceptionAndARecordedStopAreTakenOnce) {
  // The runs below start with cpu68_Call and not dbg_Continue, so the debugger is installed by
  // hand first.
  dbg_Install();
  dbg_Stop s;
  EXPECT_FALSE(dbg_TakeLastException(s));
  set(REG_PC, 0x3000);  // $FF bytes
  cpu68_Call();
  ASSERT_TRUE(dbg_TakeLastException(s));
  EXPECT_EQ(s.ExceptionName, "Illegal Instruction");
  EXPECT_EQ(s.Address, 0x3000);
  EXPECT_FALSE(dbg_TakeLastException(s));

  breakpoint(0x1006);
  set(REG_PC, kCode);
  cpu68_Call();
  // The breakpoint ended the call, and the stop was kept until taken here; a second take finds
  // None.
  s = dbg_TakeStop();
  EXPECT_EQ(s.Reason, dbg_Reason::Breakpoint);
  EXPECT_EQ(s.Pc, 0x1006);
  EXPECT_EQ(dbg_TakeStop().Reason, dbg_Reason::None);
}

}  // namespace
