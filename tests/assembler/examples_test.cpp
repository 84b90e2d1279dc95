// The examples users meet first: exact bytes for typed lines and exact texts
// for given bytes.
#include "assembler_fixture.h"

namespace {

// One typed line and the bytes it must leave in guest memory from Address on.
struct AsmCase {
  int64_t Address;
  const char* Line;
  std::vector<uint8_t> Bytes;
};

class AssemblerExamples : public AssemblerTest {};

TEST_F(AssemblerExamples, LinesAssembleToTheirBytes) {
  // Branch displacements count from the end of the instruction, and without a suffix the shortest
  // form that reaches is expected. From 10000, BRA 8003 would need -8001 from the word form's end
  // at 10004, one too far for 16 bits, so it takes the long form with -8003 from 10006. BRA 18003
  // needs 7FFF from 10004 and just fits. Register lists are bit masks: 4003 has bits 0, 1 and 14
  // set for <R01,SP>.
  const AsmCase cases[] = {
      {0x1000, "MOVE.L #12345678,R0", {0x93, 0x3F, 0x12, 0x34, 0x56, 0x78, 0x10}},
      {0x1000, "MOVE R1,R2", {0xD3, 0x11, 0x12}},
      {0x1000, "move.w r1 , r2", {0x53, 0x11, 0x12}},
      {0x1000, "MODS.L R1,R2", {0x8B, 0x11, 0x12, 0x12}},
      {0x1000, "MODS.L -4(R1,R2),R3", {0x8B, 0xA2, 0x1C, 0x13, 0x13}},
      {0x1000, "INC.W R5", {0x42, 0x01, 0x15}},
      {0x1000, "INC.L SR", {0x82, 0x01, 0x5E}},
      {0x1000, "DEC.B (R1)", {0x1C, 0x01, 0x21}},
      {0x1000, "PUSHM.L <R01,SP>", {0x94, 0x40, 0x03, 0x4E}},
      {0x1000, "MOVEM.L (SP)+,<R01,SP>", {0x95, 0x3E, 0x40, 0x03}},
      {0x1000, "BRA 1000", {0x06, 0x00, 0xFD}},
      {0x1000, "BRA 2000", {0x46, 0x00, 0x0F, 0xFC}},
      {0x10000, "BRA 8003", {0x86, 0x00, 0xFF, 0xFF, 0x7F, 0xFD}},
      {0x10000, "BRA 18003", {0x46, 0x00, 0x7F, 0xFF}},
      {0x1000, "BT 1010", {0x06, 0x00, 0x0D}},
      {0x1000, "BSR.L 1000", {0x86, 0x01, 0xFF, 0xFF, 0xFF, 0xFA}},
      {0x1000, "DBF R3,1000", {0x0A, 0x31, 0xFD}},
      {0x1000, "DBRA R3,1000", {0x0A, 0x31, 0xFD}},
      {0x1000, "SETEQ (R1)", {0x0F, 0x04, 0x21}},
      {0x1000, "DIVS.L R1,R2", {0x8B, 0x11, 0x12, 0x1F}},
      {0x1000, "DIVS.L R1,R2,VOID", {0x8B, 0x11, 0x12, 0x1F}},
      {0x1000, "DIV R1,R2,R3", {0xCC, 0x11, 0x12, 0x13}},
      {0x1000, "COP WRITETEXT", {0x01, 0x01, 0x02}},
      {0x1000, "COP fsBinRun", {0x01, 0x01, 0x9E}},
      {0x1000, "COP #9F", {0x01, 0x01, 0x9F}},
      {0x1000, "TRAP #F", {0x01, 0x00, 0x0F}},
      {0x1000, "RTD #1234", {0x01, 0x09, 0x12, 0x34}},
      {0x1000, "NOP", {0x00}},
      {0x1000, "RTS", {0x01, 0x07}},
      {0x1000, "WAIT", {0x06, 0x00, 0xFD}},
      {0x1000, "SETC", {0x87, 0x00, 0x5E, 0x5E}},
      {0x1000, "CLRS", {0x47, 0x1F, 0x1F, 0x5E, 0x5E}},
      {0x1000, "SETE", {0x87, 0x1F, 0x18, 0x5E, 0x5E}},
      {0x1000, "PEA (R3)", {0x40, 0x23, 0x4E}},
      {0x1000, "PUSH.B R1", {0x13, 0x11, 0x4E}},
      {0x1000, "POPD.W R2", {0x53, 0x3D, 0x12}},
      {0x1000, "BSWAP.W R1", {0x5E, 0x12 - 1}},
      {0x1000, "LSL.L #2,R1", {0x85, 0x02, 0x11}},
      {0x1000, "LINK #-8,R5", {0x01, 0x05, 0x08, 0x55}},
      {0x1000, "LINK #10,SP,R5", {0x01, 0x05, 0x1F, 0x10, 0xE5}},
      {0x1000, "UNLINK SP,R5", {0x01, 0x06, 0xE5}},
      {0x1000, "UNLINK R5", {0x01, 0x06, 0x55}},
      {0x1000, "FPSQR FP1", {0x01, 0x8B, 0xE1, 0xE1}},
      {0x1000, "FPSQRT FP1", {0x01, 0xB0, 0xE1, 0xE1}},
      {0x1000, "FPSINH FP1,FP2", {0x01, 0xA6, 0xE1, 0xE2}},
      {0x1000, "FPACOSH FP3", {0x01, 0xAA, 0xE3, 0xE3}},
      {0x1000, "FPEXP10 FP1,FP2", {0x01, 0xB3, 0xE1, 0xE2}},
      {0x1000, "FPLOG FP1,FP2", {0x01, 0x8F, 0xE1, 0xE2}},
      {0x1000, "INTTOFP R1,FP2", {0x01, 0x80, 0x11, 0xE2}},
      {0x1000, "FPPUSHM <FP01EF>", {0x01, 0x82, 0xC0, 0x03, 0x4E}},
      {0x1000, "FPPOPM <FP0>", {0x01, 0x83, 0x3E, 0x00, 0x01}},
      {0x1000, "FPMOVEM (R1),<FP1>", {0x01, 0x83, 0x21, 0x00, 0x02}},
      {0x1000, "1000: NOP", {0x00}},
  };
  for (const AsmCase& c : cases) {
    // Several cases share an address, so the bytes of the case before must go; 16 is more than the
    // longest encoding listed.
    wipe(c.Address, 16);
    // An empty message means that the line was accepted.
    EXPECT_EQ(assemble(c.Address, c.Line), "") << c.Line;
    EXPECT_EQ(hexbytes(peek(c.Address, c.Bytes.size())), hexbytes(c.Bytes)) << c.Line;
  }
}

// Written without blanks, as the coprocessor's assembly service passes every
// line, the operand text must still start right after the mnemonic.
TEST_F(AssemblerExamples, LinesWithoutBlanksAssembleAsWithBlanks) {
  // Each pair is the spaced line, then the same line without blanks. The two are assembled at
  // different addresses and must give equal bytes, so a branch to a fixed target would not fit in
  // this table.
  const char* lines[][2] = {
      {"LINK #-8,R5", "LINK#-8,R5"},     {"LINK R1,SP,R2", "LINKR1,SP,R2"}, {"FPSQRT FP1,FP2", "FPSQRTFP1,FP2"},
      {"FPSINH FP1", "FPSINHFP1"},       {"MOVE.L #1,R0", "MOVE.L#1,R0"},   {"UNLINK SP,R5", "UNLINKSP,R5"},
      {"FPCOSH FP1,FP2", "FPCOSHFP1,FP2"}, {"COP WRITETEXT", "COPWRITETEXT"},
  };
  for (const auto& pair : lines) {
    wipe(0x2000, 16);
    wipe(0x3000, 16);
    // A refused line ends the test here, since comparing bytes after it would say nothing.
    ASSERT_EQ(assemble(0x2000, pair[0]), "") << pair[0];
    ASSERT_EQ(assemble(0x3000, pair[1]), "") << pair[1];
    // The 12 bytes reach past the instruction into the 0xFF filling, so a surplus byte written by
    // one form also shows up as a difference.
    EXPECT_EQ(hexbytes(peek(0x3000, 12)), hexbytes(peek(0x2000, 12))) << pair[1];
  }
}

// Length is the number of bytes the instruction takes, which can be less than Bytes holds: 00 07
// is a one-byte NOP followed by a byte that is not part of it.
struct DisCase {
  std::vector<uint8_t> Bytes;
  const char* Text;
  int64_t Length;
};

TEST_F(AssemblerExamples, BytesDisassembleToTheirText) {
  // Operands start after a mnemonic field of nine characters. A short immediate is sign-extended
  // and printed at the operand size, so a low digit of 8 reads FFF8 for a word and
  // FFFFFFFFFFFFFFF8 for .X. In a register list the mask 0403 has bits 0, 1 and 10 set, shown as
  // <R01A>. Encodings without a meaning show question marks but still have a definite length.
  const DisCase cases[] = {
      {{0x00, 0x07}, "NOP", 1},
      {{0x01, 0x07}, "RTS", 2},
      {{0x06, 0x00, 0xFD}, "WAIT", 3},
      {{0x06, 0x04, 0xFD}, "WAIT", 3},
      {{0x93, 0x3F, 0x12, 0x34, 0x56, 0x78, 0x10}, "MOVE.L   #12345678,R0", 7},
      {{0x02, 0x01, 0x10}, "INC.B    R0", 3},
      {{0x82, 0x0F, 0x10}, "ADD.L    #FFFFFFFF,R0", 3},
      {{0x02, 0x0F, 0x10}, "ADD.B    #FF,R0", 3},
      {{0x42, 0x08, 0x10}, "ADD.W    #FFF8,R0", 3},
      {{0xC2, 0x08, 0x10}, "ADD.X    #FFFFFFFFFFFFFFF8,R0", 3},
      {{0xD4, 0x40, 0x03, 0x4E}, "PUSHM.X  <R01,SP>", 4},
      {{0xD4, 0x04, 0x03, 0x21}, "MOVEM.X  <R01A>,(R1)", 4},
      {{0x93, 0x61, 0xFC, 0x12}, "MOVE.L   -04(R1),R2", 4},
      {{0x93, 0xB3, 0x20, 0xA4, 0x12}, "MOVE.L   +0A4(R2,R3),R2", 5},
      {{0x93, 0xA3, 0x20, 0x12}, "MOVE.L   (R2,R3),R2", 4},
      {{0x93, 0x52, 0x1E, 0x10, 0x12}, "MOVE.L   (R1,R2*#10),R2", 5},
      {{0x93, 0x52, 0x13, 0x12}, "MOVE.L   (R1,R2*R3),R2", 4},
      {{0x8B, 0x11, 0x12, 0x12}, "MODS.L   R1,R2", 4},
      {{0x8B, 0x11, 0x12, 0x1F}, "DIVS.L   R1,R2", 4},
      {{0x40, 0x23, 0x4E}, "PEA.X    (R3)", 3},
      {{0x41, 0x23}, "PEA.X    (R3)", 2},
      {{0x87, 0x1F, 0x18, 0x5E, 0x5E}, "SETE", 5},
      {{0x01, 0x01, 0x02}, "COP      #02 (WriteText)", 3},
      {{0x01, 0x01, 0x40}, "COP      #40 ((Illegal))", 3},
      {{0x01, 0x00, 0x10}, "TRAP     ???", 3},
      {{0x01, 0x05, 0x08, 0xE5}, "LINK     #FFFFFFF8,SP,R5", 4},
      {{0x01, 0x05, 0x08, 0xFE}, "LINK     #FFFFFFF8,???,???", 4},
      {{0x01, 0x06, 0x55}, "UNLINK   R5", 3},
      {{0x01, 0x90, 0x1F}, "FPCLR    VOID", 3},
      {{0x0F, 0x14, 0x21}, "SET??.B  (R1)", 3},
      {{0xC6, 0x04}, "BEQ.X    BRA.?", 2},
      {{0xCA, 0x34}, "DBEQ.X   R3,.?", 2},
      {{0x0A, 0xF4, 0x00}, "DBEQ.B   ???,00001003", 3},
      {{0x20}, "???", 1},
      {{0x01, 0x0B}, "???", 2},
      {{0x93, 0xF0, 0x10}, "MOVE.L   ???,R0", 3},
      {{0x93, 0x10, 0x2F, 0x12, 0x34}, "MOVE.L   R0,???", 5},
      {{0x80, 0x10}, "JSR.X    ???", 2},
  };
  for (const DisCase& c : cases) {
    wipe(0x1000, 16);
    poke(0x1000, c.Bytes);
    // Filled in by disassemble through the pointer, so the text has to be checked before the
    // length.
    int64_t length = 0;
    EXPECT_EQ(disassemble(0x1000, &length), c.Text) << hexbytes(c.Bytes);
    EXPECT_EQ(length, c.Length) << hexbytes(c.Bytes);
  }
}

// The line has a left part with address and bytes and a right part with the instruction text. At
// width 80 the left part takes 38 characters and the right part up to 41, together 79; at width
// 110 the text starts at 53.
TEST_F(AssemblerExamples, LineLayoutFollowsTheWindowWidth) {
  poke(0x1000, {0x93, 0x3F, 0x12, 0x34, 0x56, 0x78, 0x10});
  const std::string expected80 = "0000001000: 93 3F 12345678 10         MOVE.L   #12345678,R0";
  cpu68_DisasmResult r = cpu68_DisasmLine(0x1000, 80);
  EXPECT_EQ(std::string(r.Line.Elements.begin(), r.Line.Elements.end()), expected80);
  EXPECT_EQ(r.Length, 7);
  // The bytes of the long immediate are shown as one group, not one by one.
  EXPECT_EQ(cpu68_Disasm.Hex, "93 3F 12345678 10 ");

  r = cpu68_DisasmLine(0x1000, 110);
  const std::string wide(r.Line.Elements.begin(), r.Line.Elements.end());
  // The address with its colon and blank takes 12 characters and the bytes 18, so 23 blanks fill
  // the left part up to 53.
  EXPECT_EQ(wide.substr(0, 53), std::string("0000001000: 93 3F 12345678 10 ") + std::string(23, ' '));
  EXPECT_EQ(wide.substr(53), "MOVE.L   #12345678,R0");

  // 80 columns: at most 79 characters; the right part is cut to 41.
  poke(0x1000, {0xD3, 0x4F, 0x80, 0, 0, 0, 0, 0, 0, 1, 0x9E, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  r = cpu68_DisasmLine(0x1000, 80);
  EXPECT_EQ(r.Line.Elements.size(), 79u);
  // The length counts the whole instruction, 3 + 7 + 9 = 19 bytes, although the line was cut.
  EXPECT_EQ(r.Length, 19);

  // Very narrow windows leave a part empty rather than failing.
  r = cpu68_DisasmLine(0x1000, 0);
  // Width 0 leaves a single blank and the first letter of the mnemonic; width -10 leaves the blank
  // alone.
  EXPECT_EQ(std::string(r.Line.Elements.begin(), r.Line.Elements.end()), " M");
  r = cpu68_DisasmLine(0x1000, -10);
  EXPECT_EQ(std::string(r.Line.Elements.begin(), r.Line.Elements.end()), " ");
}

TEST_F(AssemblerExamples, PcRelativeOperandsAndBranchesShowTheirTarget) {
  // The offset counts from the end of the instruction: 1004 + 10 = 1014, which the comment field
  // shows.
  poke(0x1000, {0x93, 0x10, 0x6F, 0x10});
  EXPECT_EQ(disassemble(0x1000), "MOVE.L   R0,+10(PC)");
  EXPECT_EQ(cpu68_Disasm.Comment, " {00001014}");

  // For a branch it is the other way round: the operand shows the target, 1004 + FFC = 2000, and
  // the comment shows the displacement.
  poke(0x1000, {0x46, 0x00, 0x0F, 0xFC});
  EXPECT_EQ(disassemble(0x1000), "BRA.W    00002000");
  EXPECT_EQ(cpu68_Disasm.Comment, " {+FFC}");
  // A byte displacement is signed: 80 is -80, and 1003 - 80 = F83.
  poke(0x1000, {0x06, 0x05, 0x80});
  EXPECT_EQ(disassemble(0x1000), "BNE.B    00000F83");
  EXPECT_EQ(cpu68_Disasm.Comment, " {-80}");

  // A target below zero is printed in full, so that it reads back as the same branch.
  poke(0x10, {0x86, 0x00, 0x80, 0x00, 0x00, 0x00});
  // The end of the instruction is 16, and 16 - 80000000 is negative. Printed as 80000016 it would
  // be a positive target 80000000 ahead, just beyond a signed 32-bit displacement.
  EXPECT_EQ(disassemble(0x10), "BRA.L    FFFFFFFF80000016");
  // Clears the poked bytes, so that the comparison below sees what the assembler wrote.
  wipe(0x10, 8);
  EXPECT_EQ(assemble(0x10, "BRA.L FFFFFFFF80000016"), "");
  EXPECT_EQ(hexbytes(peek(0x10, 6)), "86 00 80 00 00 00");
}

TEST_F(AssemblerExamples, UnreadableBytesShowAsDashes) {
  // 2 to the 36th, far above the 64 MB that the fixture maps.
  const int64_t unmapped = int64_t{1} << 36;
  cpu68_DisasmResult r = cpu68_DisasmLine(static_cast<uint64_t>(unmapped), 80);
  const std::string line(r.Line.Elements.begin(), r.Line.Elements.end());
  EXPECT_EQ(line.substr(0, 15), "1000000000: -- ");
  EXPECT_NE(line.find("???"), std::string::npos);
  // An unreadable byte still counts as one, so a listing that adds the length moves on.
  EXPECT_EQ(r.Length, 1);
}

TEST_F(AssemblerExamples, MoveMultipleToMemoryLogsItsParameters) {
  poke(0x1000, {0xD4, 0x40, 0x03, 0x21});
  // The capture is restarted just before the call to look at the log of this one instruction, and
  // is left running because TearDown ends it.
  log_capture_end();
  log_capture_begin();
  disassemble(0x1000);
  const std::string log = log_captured();
  EXPECT_NE(log.find("14: param1 = <R01,SP>"), std::string::npos) << log;
  EXPECT_NE(log.find("14: param2 = (R1)"), std::string::npos) << log;
}

TEST_F(AssemblerExamples, AddressPrefixAndEmptyLineEndAssemblerMode) {
  // The prompt cell and the saved prompt get different characters, so that restoring the prompt is
  // visible.
  mmu_SetByte(cpu_MonitorPromptAddress, '!', true);
  cpu_MonitorSavedPrompt = ':';
  cpu_MonitorAsmMode = true;
  EXPECT_EQ(cpu68_Assemble(std::string("2000: RTS")), "");
  // The address moves to the prefix and stays at the start of the instruction; it is not advanced
  // past the two bytes of RTS.
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x2000);
  EXPECT_EQ(hexbytes(peek(0x2000, 2)), "01 07");
  EXPECT_TRUE(cpu_MonitorAsmMode.load());

  // With nothing after the prefix the address still moves, but the line counts as empty: the mode
  // ends and the saved prompt is put back.
  EXPECT_EQ(cpu68_Assemble(std::string("1000:")), "");
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1000);
  EXPECT_FALSE(cpu_MonitorAsmMode.load());
  EXPECT_EQ(mmu_GetByte(cpu_MonitorPromptAddress, true), ':');

  // Outside assembler mode an empty line changes nothing.
  mmu_SetByte(cpu_MonitorPromptAddress, '?', true);
  // The mode is already off here, so the '?' must survive; restoring again would turn it into ':'.
  EXPECT_EQ(cpu68_Assemble(std::string("   ")), "");
  EXPECT_EQ(mmu_GetByte(cpu_MonitorPromptAddress, true), '?');
  // Called with a Text, the assembler answers with a Text, whose elements are copied to a string
  // for comparison.
  Text message = cpu68_Assemble(Text{{'X', 'Y', 'Z'}});
  EXPECT_EQ(std::string(message.Elements.begin(), message.Elements.end()), "*** Unknown mnemonic");
}

}  // namespace
