/*
 * Checks how the monitor reads a line: which characters it accepts, what becomes of a number typed
 * before a command, and how errors are worded. Tests type lines through run() and look at the
 * returned output or at the state left in cpu_MonitorAdr, cpu_Monitor_SetAdr and
 * cpu_MonitorAsmMode. That state outlives a line, so the order of the run() calls within a test
 * matters.
 */
#include "monitor_fixture.h"
#include <stdexcept>

using Interpreter = MonitorTest;

TEST_F(Interpreter, IllegalCharactersAreNamed) {
  struct Case {
    std::string line, shown;
  } cases[] = {
      {"?", "'?' (3F)"},
      {"\x01", "'^A' (1)"},
      {"~", "'~' (7E)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.line), "\r*** Error: Illegal character " + c.shown + " in line.\a") << c.line;
}

TEST_F(Interpreter, DigitsInEitherCaseAndCommandsInLowerCase) {
  // All three letters are hex digits, so this displays the byte at ABC and leaves the address one
  // further on.
  run("abc");
  EXPECT_EQ(cpu_MonitorAdr, 0xABD);
  run("ABCdef");
  EXPECT_EQ(cpu_MonitorAdr, 0xABCDEF + 1);
  cpu68_SetRegister(0, REG_SR, SR_R);  // so "g" only hands the address over
  run("2000g");
  EXPECT_EQ(cpu_MonitorAdr, 0x2000);
}

TEST_F(Interpreter, SkippedLettersKeepTheNumber) {
  cpu68_SetRegister(0, REG_SR, SR_R);
  // Z is passed over without clearing the 10 before it, so G still gets that address.
  run("10ZG");
  EXPECT_EQ(cpu_MonitorAdr, 0x10);
}

TEST_F(Interpreter, DisplayBytesDiscardTheNumber) {
  EXPECT_EQ(run("1000@"), "\x0C");
  // Each command yields just its own byte; neither 1000 nor 1001 is displayed or kept as the
  // address.
  EXPECT_EQ(run("1000I1001N"), "\x0F\x0E");
  EXPECT_EQ(cpu_MonitorAdr, 0);
}

TEST_F(Interpreter, SharpSIsTheStepCommand) {
  std::string viaS = run("S");
  // The first step may change registers; both spellings must start from the same ones to give
  // equal output.
  cpu68_ResetRegisters();
  EXPECT_EQ(run("\xDF"), viaS);
}

TEST_F(Interpreter, IllegalCoreIsReported) {
  EXPECT_EQ(run("5\x05"), "\r*** Illegal CPU core\a");
  EXPECT_EQ(run("4#"), "\r*** Illegal CPU core\a");
  EXPECT_EQ(run("4\x06"), "\r*** Illegal CPU core\a");
}

TEST_F(Interpreter, AnErrorDoesNotStopTheLine) {
  poke(0x1000, {0x41});
  std::string out = run("?1000");
  EXPECT_NE(out.find("0000001000: 41"), std::string::npos);
}

TEST_F(Interpreter, AssemblerModeSwapsThePromptByte) {
  poke(0x33, {':'});
  EXPECT_EQ(run("!1000.2000"), "");
  EXPECT_TRUE(cpu_MonitorAsmMode);
  // The byte at 0x33 holds '!' during assembler mode, and the empty line that ends the mode
  // restores the earlier ':'.
  EXPECT_EQ(peek(0x33), '!');
  run("");
  EXPECT_FALSE(cpu_MonitorAsmMode);
  EXPECT_EQ(peek(0x33), ':');
}

TEST_F(Interpreter, FileCommandsSayTheyAreMissing) {
  for (const char* line : {"R", "1000.1010W", "1000.1010\x17"}) {
    std::string out = run(line);
    EXPECT_EQ(out.substr(0, 5), "\r*** ") << line;
    EXPECT_EQ(out.back(), '\a') << line;
  }
}

TEST_F(Interpreter, AssemblerModeStoresAndShowsEachInstruction) {
  run("1000:");
  run("!");
  std::string out = run("nop");
  EXPECT_EQ(out.substr(0, 2), "\x1E\x1A");
  EXPECT_EQ(out.substr(2, 16), "0000001000: 00  ");
  EXPECT_NE(out.find("NOP"), std::string::npos);
  EXPECT_EQ(peek(0x1000), 0x00);
  // NOP takes one byte and RTS two, hence 1001 and then 1003; the unknown FOO must not move the
  // store address.
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1001u);
  run("RTS");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1003u);
  EXPECT_EQ(run("FOO"), "*** Unknown mnemonic");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1003u);
  EXPECT_TRUE(cpu_MonitorAsmMode);
  run("");
  EXPECT_FALSE(cpu_MonitorAsmMode);
}

TEST_F(Interpreter, AssemblerModeKeepsTheFullAddress) {
  run("!");
  // One byte further needs bit 33, so an address cut to 32 bits would come out as 0.
  cpu_Monitor_SetAdr = 0x1FFFFFFFF;
  run("NOP");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x200000000u);
}

// A fault inside a command (here the output sink giving up) ends that line
// with an error line, never the program; the next line runs as usual.
TEST_F(Interpreter, AFaultInACommandBecomesAnErrorLine) {
  cpu_MonitorSetSink([](const std::vector<uint8_t>&) { throw std::runtime_error("sink gone"); });
  std::string out;
  EXPECT_NO_THROW(out = run("0.FFFF"));
  EXPECT_NE(out.find("\r*** Error: line not executed.\a"), std::string::npos);
  EXPECT_NE(log_captured().find("cpu_Monitor: line not executed: sink gone"), std::string::npos);
  cpu_MonitorSetSink(nullptr);
  poke(0x1000, {0x41});
  EXPECT_NE(run("1000").find("0000001000: 41"), std::string::npos);
}

TEST_F(Interpreter, TyposInAssemblerModeAreReportedThere) {
  run("!");
  for (const char* line : {"1000:INC.", "DEC.", "POPM."}) EXPECT_EQ(run(line), "*** illegal argument length") << line;
  EXPECT_TRUE(cpu_MonitorAsmMode);
}
