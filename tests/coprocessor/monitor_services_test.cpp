// Commands 0..6: the monitor, its text buffer, dump, disassembly, assembly
// and the register display, as guest code calls them.
#include <algorithm>

#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "cop_fixture.h"
#include "monitor/run_commands.h"

namespace {

using MonitorServices = CopTest;

// R0 is loaded with $99 before each read, so the $41 and the 0 that follow must come from ReadText
// itself. The first read takes the byte out again, which leaves the second with an empty buffer:
// that answers 0 with Z and V set, and V is what tells it from a stored zero byte.
TEST_F(MonitorServices, WriteTextThenReadTextGivesTheByteBackThenAnEmptyBuffer) {
  cop(0x02, 0x41);
  cop(0x01, 0x99);
  EXPECT_EQ(get(REG_R0), 0x41);
  EXPECT_EQ(flags(), "nzvc");
  cop(0x01, 0x99);
  EXPECT_EQ(get(REG_R0), 0);
  EXPECT_EQ(flags(), "nZVc");
  // $1C8 is cut to $C8 on its way into the buffer. Bit 7 of that byte is set, so reading it back
  // gives N.
  cop(0x02, 0x1C8);  // the low byte only
  cop(0x01);
  EXPECT_EQ(get(REG_R0), 0xC8);
  EXPECT_EQ(flags(), "Nzvc");
}

// The sink stands for the monitor's normal way out. It has to stay empty through both runs,
// because output made on behalf of guest code belongs in the buffer that ReadText empties.
TEST_F(MonitorServices, MonitorRunsTheLineAtTheBufferAndKeepsItsOutputForReadText) {
  put(0x3000, {0x12, 0x34});
  line("3000.3001");
  std::vector<uint8_t> sunk;
  cpu_MonitorSetSink([&](const std::vector<uint8_t>& b) { sunk.insert(sunk.end(), b.begin(), b.end()); });
  log_capture_begin();
  cop(0x00);
  const std::string log = log_captured();
  EXPECT_NE(log.find("cpu68_COP_1A: Monitor Zeile = '3000.3001'"), std::string::npos) << log;
  EXPECT_NE(output().find("0000003000: 12 34"), std::string::npos) << output();
  EXPECT_TRUE(sunk.empty());
  // A guest dump far beyond the cap stays in the buffer, cut with an error line.
  line("0.3FFFFFF");
  // The range covers 64 MB of memory, far more than the buffer may hold. The 100 bytes allowed
  // above the limit leave room for the error line that is added after the cut.
  cop(0x00);
  EXPECT_TRUE(sunk.empty());
  EXPECT_LE(cpu_MonitorOutput.size(), cpu_MonitorOutputLimit + 100);
  EXPECT_NE(output().find("*** Output cut after"), std::string::npos);
  // The sink holds a reference to the local vector, so it must be taken out before the test
  // returns.
  cpu_MonitorSetSink(nullptr);
}

// The 300 blanks have no return among them, so the length alone ends the line. Indexes 0 to 255
// are taken: the '{' at 255 is reported as an illegal character, while the '}' at 256 must not
// turn up in the output.
TEST_F(MonitorServices, TheLineEndsAtItsReturnOrAfter256Bytes) {
  line("");
  log_capture_begin();
  cop(0x00);
  EXPECT_NE(log_captured().find("Monitor Zeile = ''"), std::string::npos);
  std::string longline(300, ' ');
  longline[255] = '{';  // the last byte taken: an illegal character
  longline[256] = '}';  // not taken
  line(longline);
  cop(0x00);
  EXPECT_NE(output().find("'{'"), std::string::npos) << output();
  EXPECT_EQ(output().find("'}'"), std::string::npos) << output();
}

// R0 ends one past the last address dumped. The range $3008 to $3017 is 16 bytes long but touches
// the blocks at $3000 and $3010, hence two rows and R0 = $3018. With the end below the start
// nothing is dumped, R0 stays at the start and the old 'x' is still removed.
TEST_F(MonitorServices, HexDumpReplacesTheBufferWithTheRowsOfTheRange) {
  const struct {
    int64_t From, To;
    size_t Rows;
    int64_t R0;
  } cases[] = {
      {0x1000, 0x0FFF, 0, 0x1000},  // an empty range
      {0x3000, 0x3000, 1, 0x3001},
      {0x3008, 0x3017, 2, 0x3018},  // rows follow the 16-byte blocks
      {0x3000, 0x303F, 4, 0x3040},
  };
  for (const auto& c : cases) {
    cop(0x02, 'x');  // something the dump replaces
    set(REG_R0 + 1, c.To);
    cop(0x03, c.From);
    const std::string out = output();
    EXPECT_EQ(get(REG_R0), c.R0) << std::hex << c.From;
    // Returns stand between the rows and not after the last one, so a dump that isn't empty has
    // one row more than it has returns.
    size_t rows = out.empty() ? 0 : 1 + static_cast<size_t>(std::count(out.begin(), out.end(), '\r'));
    EXPECT_EQ(rows, c.Rows) << std::hex << c.From;
    if (c.Rows) {
      const std::vector<uint8_t> rows_of_monitor = cpu_MonitorDump(c.From, c.To, 6).Bytes;
      EXPECT_EQ(out, std::string(rows_of_monitor.begin(), rows_of_monitor.end()));
    }
  }
}

TEST_F(MonitorServices, AHugeHexDumpIsCutAndR0SaysWhereItStopped) {
  set(REG_R0 + 1, 0x3FFFFFF);
  cop(0x03, 0);
  const std::string out = output();
  EXPECT_LE(out.size(), cpu_MonitorOutputLimit + 100);
  EXPECT_NE(out.find("\r*** Output cut after"), std::string::npos);
  // R0 lets the guest go on with a further call, so it must name the first row that was left out,
  // which is a multiple of 16.
  const int64_t next = get(REG_R0);
  EXPECT_GT(next, 0);
  EXPECT_LT(next, 0x3FFFFFF);
  EXPECT_EQ(next % 16, 0);
  // The last row dumped ends just before it.
  const size_t cut = out.rfind("\r*** Output cut");
  // The search starts before the return that opens the error line and so finds the one ahead of
  // the last complete row. That row starts with its address in ten hex digits, 16 below R0.
  const size_t last_row = out.rfind('\r', cut - 1) + 1;
  char expected[16];
  std::snprintf(expected, sizeof expected, "%010llX", static_cast<unsigned long long>(next - 16));
  EXPECT_EQ(out.substr(last_row, 10), expected);
}

// R1 receives the length and R0 the start plus that length, $3000 + 3. N and Z are set beforehand
// to show that the call clears them.
TEST_F(MonitorServices, DisAsmGivesTheLineTheLengthAndTheNextAddress) {
  put(0x3000, {0x93, 0x11, 0x12});  // MOVE.L R1,R2
  set(REG_SR, SR_S | SR_N | SR_Z);
  cop(0x04, 0x3000);
  EXPECT_EQ(get(REG_R0 + 1), 3);
  EXPECT_EQ(get(REG_R0), 0x3003);
  EXPECT_EQ(flags(), "nzvc");
  EXPECT_NE(output().find("MOVE.L   R1,R2"), std::string::npos) << output();
}

TEST_F(MonitorServices, AssembleTakesTheLineWithoutBlanksAndMovesR0PastTheInstruction) {
  const struct {
    const char* Line;
    std::vector<int> Bytes;
  } cases[] = {
      {"MOVE.L R1,R2", {0x93, 0x11, 0x12}},
      {"move.l r1 , r2", {0x93, 0x11, 0x12}},
      {"ADD.L #1,R3", {0x82, 0x01, 0x13}},
      {"LINK #0, R3, R3", {0x01, 0x05}},
      {"COP #23", {0x01, 0x01, 0x23}},
      {"COP PutSlot#1", {0x01, 0x01, 0x21}},
      {"BRA 3000", {0x06}},
      {"STOP", {0x01, 0x02}},
  };
  for (const auto& c : cases) {
    // The $FF fill wipes the code of the case before, so bytes left over from it cannot pass for a
    // fresh result.
    for (int64_t a = 0x3000; a < 0x3010; ++a) mmu_SetByte(a, 0xFF, true);
    line(c.Line);
    set(REG_SR, SR_S | SR_V);
    cop(0x05, 0x3000);
    EXPECT_EQ(output(), "") << c.Line;
    EXPECT_EQ(flags(), "nzvc") << c.Line;
    // Some rows list just the leading bytes of their instruction. The full length is checked
    // through R0, against what the disassembler makes of the same bytes.
    for (size_t k = 0; k < c.Bytes.size(); ++k) EXPECT_EQ(byte_at(0x3000 + int64_t(k)), c.Bytes[k]) << c.Line;
    cpu68_DisasmResult d = cpu68_DisasmLine(0x3000, 80);
    EXPECT_EQ(get(REG_R0), 0x3000 + d.Length) << c.Line;
  }
}

// A refused line sets V, leaves R0 on the address and puts the error in the buffer. For the blank
// line V is set beforehand and must survive, whereas a successful assembly would have cleared it.
TEST_F(MonitorServices, AssembleReportsARefusedLineInVAndTheBuffer) {
  line("MOVE.L R1");
  cop(0x05, 0x3000);
  EXPECT_TRUE(flag(SR_V));
  EXPECT_EQ(get(REG_R0), 0x3000);
  EXPECT_NE(output().find("***"), std::string::npos);
  // An empty line does nothing at all.
  line("   ");
  set(REG_SR, SR_S | SR_V);
  cop(0x05, 0x4000);
  EXPECT_TRUE(flag(SR_V));
  EXPECT_EQ(get(REG_R0), 0x4000);
}

// The address comes from R0 even in this mode. Afterwards R0 and the mode's own address must agree
// on $3001, so that the next line typed in the monitor follows the instruction.
TEST_F(MonitorServices, AssembleInTheMonitorsAssemblerModeEchoesAndMovesTheModesAddress) {
  cpu_Monitor(0, Text{{'!'}});
  ASSERT_TRUE(cpu_MonitorAsmMode.load());
  line("NOP");
  cop(0x05, 0x3000);
  EXPECT_EQ(get(REG_R0), 0x3001);  // NOP is one byte
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x3001);
  EXPECT_EQ(output().substr(0, 2), "\x1E\x1A");
  EXPECT_NE(output().find("NOP"), std::string::npos);
  cpu_Monitor(0, Text{});
}

// The value to show is read from guest memory at $10 and must appear in the buffer as well as in
// the log. The core still goes on behind the command byte, so the displayed PC was not left in the
// register.
TEST_F(MonitorServices, RegInfoShowsTheValueAt10AsPCAndKeepsTheRealOne) {
  put64(0x10, 0xABCDEF);
  log_capture_begin();
  cop(0x06);
  const std::string log = log_captured();
  EXPECT_EQ(get(REG_PC), kCode + 3);
  const std::string out = output();
  EXPECT_NE(out.find("ABCDEF"), std::string::npos) << out;
  EXPECT_NE(log.find("cpu68_Coprocessor: RegInfo"), std::string::npos);
  EXPECT_NE(log.find("ABCDEF"), std::string::npos);
}

}  // namespace

namespace {

// Code that asks the monitor to trace itself: every level runs "1000T" on
// the code again. A Stop between the levels (the service below clears the
// running flag first, as a Stop chosen at that moment does) lets each T
// start; the nesting must end in an error line at its bound, not in a host
// stack overflow, and every level then returns through its RTS.
TEST_F(MonitorServices, MonitorLinesThatTraceThemselvesStopAtTheNestingBound) {
  static int depth = 0, deepest = 0;
  static std::string innermost;
  depth = deepest = 0;
  innermost.clear();
  const cop_Command rows[] = {{0x24, "Test", [](int core) -> int64_t {
                                 cpu68_SetRegister(0, REG_SR, cpu68_GetRegister(0, REG_SR) & ~SR_R);
                                 deepest = std::max(deepest, ++depth);
                                 cpu_MonitorGuestLine(core, Text{{'1', '0', '0', '0', 'T'}});
                                 if (innermost.empty()) innermost.assign(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end());
                                 --depth;
                                 return 0;
                               }}};
  cop_OverrideCommands(rows);
  put(kCode, {0x01, 0x01, 0x24, 0x01, 0x07});  // COP #24; RTS
  const int64_t sp = get(REG_SP);
  log_capture_begin();
  cop(0x24);
  const std::string log = log_captured();
  EXPECT_EQ(deepest, cpu_MonitorGuestLineDepthLimit + 1);
  EXPECT_NE(log.find("cpu_MonitorGuestLine: line not executed: monitor lines nested " +
                     std::to_string(cpu_MonitorGuestLineDepthLimit) + " deep."),
            std::string::npos);
  EXPECT_NE(innermost.find("*** Error: monitor lines nested too deeply."), std::string::npos) << innermost;
  EXPECT_EQ(get(REG_SP), sp);
  // The bound is gone again once the lines have returned.
  line("3000.3000");
  cop(0x00);
  EXPECT_NE(output().find("0000003000:"), std::string::npos) << output();
}

}  // namespace

namespace {

// The same self-tracing code, but each level is stopped as the user's Stop
// stops it: the running flag cleared and the Stop requested. The Stop holds
// for the lines the stopped code asked for, so none of them starts code
// again; were it dropped at each line's start, every level would start the
// next (with two starts a line, 2^16 lines).
TEST_F(MonitorServices, AStopHoldsForTheLinesOfTheStoppedCode) {
  static int calls = 0;
  static Text next;
  struct Case {
    const char* what;
    Text line;
  } cases[] = {
      {"T", Text{{'1', '0', '0', '0', 'T'}}},
      {"Ctrl-G", Text{{'1', '0', '0', '0', 7}}},
  };
  const cop_Command rows[] = {{0x24, "Test", [](int core) -> int64_t {
                                 cpu68_SetRegister(0, REG_SR, cpu68_GetRegister(0, REG_SR) & ~SR_R);
                                 cpu_MonitorRequestStop();
                                 ++calls;
                                 cpu_MonitorGuestLine(core, next);
                                 return 0;
                               }}};
  cop_OverrideCommands(rows);
  put(kCode, {0x01, 0x01, 0x24, 0x01, 0x07});  // COP #24; RTS
  for (const Case& c : cases) {
    calls = 0;
    next = c.line;
    cop(0x24);
    EXPECT_EQ(calls, 1) << c.what;
    // The user's next line starts clean: it runs the code (which is stopped
    // again at once).
    calls = 0;
    cpu_Monitor(0, c.line);
    EXPECT_EQ(calls, 1) << c.what;
  }
}

}  // namespace
