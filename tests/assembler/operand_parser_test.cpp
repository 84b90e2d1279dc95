// The operand parser on its own: mode byte, extension value and width for
// each operand form, and the forms it refuses.
#include "assembler/asm_operand.h"
#include "assembler_fixture.h"

namespace {

// One row for cpu68_AsmEA: the first four fields are its arguments, the last three the expected
// result. A Value and Width of -1 mean that the mode byte stands alone, without extension bytes.
struct EaCase {
  const char* Text;
  int Kind;
  int Size;
  bool Sr;
  int64_t Mode;
  // Negative values are cut to the extension's width, except at 192, where the full signed number
  // stays: #-9 is 0xFFFFFFF7 at size L but -9 at size X.
  int64_t Value;
  // Uses the same codes as Size but is chosen by the value: #8 at size X still has width 0, a
  // single byte.
  int64_t Width;
};

// Size codes rise in steps of 64 and stand for 1, 2, 4 and 8 bytes.
constexpr int B = 0, W = 64, L = 128, X = 192;
constexpr int S = ASM_SOURCE, D = ASM_DESTINATION, C = ASM_CONTROL;

class OperandParser : public AssemblerTest {};

// Digits are hexadecimal. Immediates from -8 to 7 fit the low nibble of the mode byte, so #-1
// gives 0x0F, while #8 needs 0x1F plus a byte because nibble 8 already means -8. Wider immediates
// are read unsigned up to the operand size: #FF is -1 for a byte but 255 for a word. Displacements
// are signed instead, so 8000(R1) no longer fits 16 bits and takes 32.
TEST_F(OperandParser, OperandTextsGiveModeAndExtension) {
  // In the indexed forms the low nibble of the mode byte is the index register and the top nibble
  // of the extension the base; the bits left hold a signed displacement. -8(PC,RD) gives mode 0xAD
  // and extension 0xF8: F for PC, 8 for -8 in four bits. A scale register takes the second nibble,
  // as in 0x13 for R1 and R3; E there announces an 8-bit constant and F a 24-bit one.
  const EaCase cases[] = {
      // Registers
      {"R10", S, X, false, 0x1A, -1, -1},
      {"RA", D, X, false, 0x1A, -1, -1},
      {"SP", S, X, false, 0x1E, -1, -1},
      {"R14", S, X, false, 0x1E, -1, -1},
      {"FPF", D, X, false, 0xEF, -1, -1},
      {"USP", D, X, false, 0x5F, -1, -1},
      {"VOID", D, X, false, 0x1F, -1, -1},
      {"CCR", S, L, false, 0x5E, -1, -1},
      {"SR", D, W, false, 0x5E, -1, -1},
      {"SR", D, L, true, 0x5E, -1, -1},
      // Register indirect
      {"(R1)", C, X, false, 0x21, -1, -1},
      {"(SP)+", D, X, false, 0x3E, -1, -1},
      {"-(RD)", C, X, false, 0x4D, -1, -1},
      // Immediates
      {"#0", S, B, false, 0x00, -1, -1},
      {"#-0", S, X, false, 0x00, -1, -1},
      {"#5", S, X, false, 0x05, -1, -1},
      {"#+5", S, X, false, 0x05, -1, -1},
      {"#-1", S, X, false, 0x0F, -1, -1},
      {"#-8", S, W, false, 0x08, -1, -1},
      {"#8", S, X, false, 0x1F, 8, 0},
      {"#FF", S, B, false, 0x0F, -1, -1},
      {"#FF", S, W, false, 0x1F, 0xFF, 0},
      {"#FFF8", S, W, false, 0x08, -1, -1},
      {"#FFFFFFF9", S, L, false, 0x09, -1, -1},
      {"#FFFFFFFFFFFFFFFA", S, X, false, 0x0A, -1, -1},
      {"#-9", S, L, false, 0x3F, 0xFFFFFFF7, 128},
      {"#-9", S, B, false, 0x1F, 0xF7, 0},
      {"#-80", S, B, false, 0x1F, 0x80, 0},
      {"#-9", S, X, false, 0x4F, -9, 192},
      {"#1234", S, W, false, 0x2F, 0x1234, 64},
      {"#12345", S, X, false, 0x3F, 0x12345, 128},
      {"#123456789", S, X, false, 0x4F, 0x123456789, 192},
      {"#8000000000000000", S, X, false, 0x4F, INT64_MIN, 192},
      // Absolute and memory indirect
      {"12", C, X, false, 0xAE, 0x12, 0},
      {"1234", S, X, false, 0xBE, 0x1234, 64},
      {"12345678", D, X, false, 0xCE, 0x12345678, 128},
      {"123456789", D, X, false, 0xDE, 0x123456789, 192},
      {"(12)", C, X, false, 0xAF, 0x12, 0},
      {"(1234)", S, X, false, 0xBF, 0x1234, 64},
      {"(FFFFFFFFFFFFFFFF)", S, X, false, 0xDF, -1, 192},
      // Displacements
      {"10(PC)", S, X, false, 0x6F, 0x10, 0},
      {"-04(R1)", S, X, false, 0x61, 0xFC, 0},
      {"-80(R1)", S, X, false, 0x61, 0x80, 0},
      {"-81(R1)", S, X, false, 0x71, 0xFF7F, 64},
      {"+7FFF(SP)", S, X, false, 0x7E, 0x7FFF, 64},
      {"8000(R1)", C, X, false, 0x81, 0x8000, 128},
      {"-80000001(R1)", C, X, false, 0x91, -int64_t{0x80000001}, 192},
      // Base + index
      {"(R1,R2)", S, X, false, 0xA2, 0x10, 0},
      {"-8(PC,RD)", S, X, false, 0xAD, 0xF8, 0},
      {"+0A4(R2,R3)", S, X, false, 0xB3, 0x20A4, 64},
      {"7FF(R1,R2)", S, X, false, 0xB2, 0x17FF, 64},
      {"-800(R1,R2)", S, X, false, 0xB2, 0x1800, 64},
      {"800(R1,R2)", S, X, false, 0xC2, 0x10000800, 128},
      {"-8000000(R1,R2)", S, X, false, 0xC2, 0x18000000, 128},
      {"8000000(R1,R2)", S, X, false, 0xD2, 0x1000000008000000, 192},
      {"-800000000000000(PC,R2)", S, X, false, 0xD2, static_cast<int64_t>(0xF800000000000000), 192},
      // Scaled index
      {"(R1,R2*#10)", S, X, false, 0x52, 0x1E10, 64},
      {"(R1,R2*R3)", S, X, false, 0x52, 0x13, 0},
      {"(PC,R2*#123456)", S, X, false, 0x52, 0xFF123456, 128},
  };
  for (const EaCase& c : cases) {
    const cpu68_AsmOperand op = cpu68_AsmEA(c.Text, c.Kind, c.Size, c.Sr);
    // EXPECT lets the loop run on after a mismatch, so the text is needed to tell which row
    // failed.
    EXPECT_EQ(op.Mode, c.Mode) << c.Text;
    EXPECT_EQ(op.Value, c.Value) << c.Text;
    EXPECT_EQ(op.Width, c.Width) << c.Text;
  }
}

TEST_F(OperandParser, FormsNotAllowedForTheKindAreRefused) {
  // The last three columns are fillers here, since each row must give the same refusal code.
  const EaCase cases[] = {
      {"PC", S, X, false, 0, 0, 0},
      {"RF", S, X, false, 0, 0, 0},
      {"R16", S, X, false, 0, 0, 0},
      {"R1A", S, X, false, 0, 0, 0},
      {"(PC)", C, X, false, 0, 0, 0},
      {"(PC)+", S, X, false, 0, 0, 0},
      {"R1", C, X, false, 0, 0, 0},
      {"FP1", C, X, false, 0, 0, 0},
      {"USP", C, X, false, 0, 0, 0},
      {"VOID", S, X, false, 0, 0, 0},
      {"CCR", D, L, false, 0, 0, 0},
      {"SR", C, B, true, 0, 0, 0},
      {"#5", D, X, false, 0, 0, 0},
      {"#5", C, X, false, 0, 0, 0},
      {"#100", S, B, false, 0, 0, 0},
      {"#10000", S, W, false, 0, 0, 0},
      {"#100000000", S, L, false, 0, 0, 0},
      {"#-81", S, B, false, 0, 0, 0},  // below -128 a byte would wrap to a positive value
      {"#-FF", S, B, false, 0, 0, 0},
      {"#-8001", S, W, false, 0, 0, 0},
      {"#-X", S, X, false, 0, 0, 0},
      {"#", S, X, false, 0, 0, 0},
      {"(R1)(R2)", S, X, false, 0, 0, 0},
      {"(R1,PC)", S, X, false, 0, 0, 0},
      {"(R1,R2*PC)", S, X, false, 0, 0, 0},
      {"(R1,R2*#1000000)", S, X, false, 0, 0, 0},
      {"+(R1)", S, X, false, 0, 0, 0},
      {"1(R1)+", S, X, false, 0, 0, 0},
      {"1000000000000000(R1,R2)", S, X, false, 0, 0, 0},  // beyond the 60-bit field
      {"XYZ", S, X, false, 0, 0, 0},
      {"", S, X, false, 0, 0, 0},
  };
  for (const EaCase& c : cases) {
    const cpu68_AsmOperand op = cpu68_AsmEA(c.Text, c.Kind, c.Size, c.Sr);
    // A refusal shows as -3 in both Mode and Width; Value is left unchecked.
    EXPECT_EQ(op.Mode, -3) << c.Text;
    EXPECT_EQ(op.Width, -3) << c.Text;
  }
}

TEST_F(OperandParser, RegistersListsSizesConditionsAndCommas) {
  EXPECT_EQ(cpu68_AsmRegister("R10"), 10);
  EXPECT_EQ(cpu68_AsmRegister("RA"), 10);
  // Number 15 passes here, although cpu68_AsmEA refuses RF and PC as a plain register operand.
  EXPECT_EQ(cpu68_AsmRegister("R15"), 15);
  EXPECT_EQ(cpu68_AsmRegister("R16"), -3);
  EXPECT_EQ(cpu68_AsmFPRegister("FPA"), 10);
  EXPECT_EQ(cpu68_AsmFPRegister("FP10"), -3);

  // Bit n stands for register n: R0 to R3 give 0x000F and SP, register 14, adds 0x4000.
  EXPECT_EQ(cpu68_AsmRegList("<R0123,SP>"), 0x400F);
  EXPECT_EQ(cpu68_AsmRegList("<SP,PC>"), 0xC000);
  EXPECT_EQ(cpu68_AsmRegList("<>"), 0);
  // The digits follow a single R, so a second R makes the list invalid.
  EXPECT_EQ(cpu68_AsmRegList("<R1,R2>"), -3);
  EXPECT_EQ(cpu68_AsmRegList("<R0,R1,R2>"), -3);
  EXPECT_EQ(cpu68_AsmRegList("R01"), -3);
  EXPECT_EQ(cpu68_AsmFPRegList("<FP01EF>"), 0xC003);
  EXPECT_EQ(cpu68_AsmFPRegList("<FPG>"), -3);

  // The suffix overrides the default size passed in, and runs of blanks shrink to one.
  const cpu68_AsmSized sized = cpu68_AsmSize(".L   R1,  R2", 192);
  EXPECT_EQ(sized.SizeCode, 128);
  EXPECT_EQ(sized.Rest, "R1, R2");
  EXPECT_EQ(cpu68_AsmSize(" R1", 0).SizeCode, 0);
  // An unknown suffix gives -1, not the -3 of the register parsers.
  EXPECT_EQ(cpu68_AsmSize(".Q R1", 0).SizeCode, -1);

  // Positions count from 1, so 0 can mean that no comma lies outside the brackets.
  EXPECT_EQ(cpu68_AsmFindComma("(R1,R2),<R0,R1>,R3"), 8u);
  EXPECT_EQ(cpu68_AsmFindComma("<R0,R1>,R3"), 8u);
  EXPECT_EQ(cpu68_AsmFindComma("(R1,R2)"), 0u);

  // Mode changes what a name means: RA is 0 in mode 1, 1 in mode 2 and refused in mode 0. Used
  // gives the length of the name even when the condition is refused.
  struct {
    const char* Text;
    int Mode;
    int Condition;
    int Used;
  } conditions[] = {
      {"T 1000", 1, 0, 1}, {"F R1", 2, 1, 1},  {"F 1000", 1, -3, 1}, {"RA 10", 1, 0, 2}, {"RA R1", 2, 1, 2},
      {"RA", 0, -3, 2},    {"SR 10", 1, 1, 2}, {"SR", 0, -3, 2},     {"CS", 0, 3, 2},    {"LE", 2, 15, 2},
      {"XX", 1, -3, 2},
  };
  for (const auto& c : conditions) {
    const cpu68_AsmConditionResult r = cpu68_AsmCondition(c.Text, c.Mode);
    EXPECT_EQ(r.Condition, c.Condition) << c.Text << " mode " << c.Mode;
    EXPECT_EQ(r.Used, c.Used) << c.Text;
  }
}

TEST_F(OperandParser, ExtensionsAreWrittenInTheirWidth) {
  // Width is a minimum: 0x1234 at width 0 grows to two bytes, and -1 to eight.
  struct {
    int64_t Value;
    int64_t Width;
    int Bytes;
  } cases[] = {{0x12, 0, 1}, {0x12, 64, 2}, {0x1234, 0, 2}, {0x12, 128, 4}, {0x12, 192, 8}, {-1, 0, 8}};
  for (const auto& c : cases) {
    wipe(0x2000, 10);
    EXPECT_EQ(cpu68_AsmStoreArgument(c.Value, 0x2000, c.Width), c.Bytes) << c.Value << "/" << c.Width;
    // The low byte comes last, as the extension is stored big-endian.
    EXPECT_EQ(mmu_GetByte(0x2000 + c.Bytes - 1, true), c.Value & 0xFF);
    // The byte behind the extension must keep its wiped value, which catches a write that runs too
    // far.
    EXPECT_EQ(mmu_GetByte(0x2000 + c.Bytes, true), 0xFF);
  }
  // Restarting the capture keeps the output of the loop above out of the searches below.
  log_capture_end();
  log_capture_begin();
  cpu68_AsmStoreArgument(0x123456789, 0x2000, 192);
  EXPECT_NE(log_captured().find("cpu68_AsmStoreArgument: 123456789"), std::string::npos);
  cpu68_AsmEA("+0A4(R2,R3)", ASM_SOURCE, 192, false);
  // The log is decimal here: 0xA4 is 164 and 0x20A4 is 8356.
  EXPECT_NE(log_captured().find("EA: offset = 164, reg1 = 2full = 8356"), std::string::npos) << log_captured();
}

TEST(CoprocessorNames, NamedOnceAndFoundInAnyCase) {
  // The name table is shared by the whole process, so the test resets it before and after.
  cpu68_ResetCoprocessorNames();
  EXPECT_EQ(cpu68_CoprocessorNames[2], "Illegal");
  EXPECT_EQ(cpu68_FindCoprocessorCommand("WRITETEXT"), -1);
  cpu68_NameCoprocessorCommands();
  int named = 0;
  // An entry left at the reset text "Illegal" would be counted too, so the total also covers the
  // unused entries.
  for (const std::string& name : cpu68_CoprocessorNames) named += name != "(Illegal)";
  EXPECT_EQ(named, 53);
  EXPECT_EQ(cpu68_CoprocessorNames[0x9F], "FSFileInfo");
  EXPECT_EQ(cpu68_CoprocessorNames[0xA0], "(Illegal)");
  EXPECT_EQ(cpu68_FindCoprocessorCommand("writetext"), 2);
  EXPECT_EQ(cpu68_FindCoprocessorCommand("PUTSLOT#4"), 0x24);
  // The placeholder must not be found as if it were a command.
  EXPECT_EQ(cpu68_FindCoprocessorCommand("(ILLEGAL)"), -1);
  cpu68_ResetCoprocessorNames();
}

}  // namespace
