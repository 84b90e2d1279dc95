// The source language: what each construct assembles to.
#include <string>
#include <vector>

#include "sourceasm/sasm_expr.h"
#include "sourceasm_fixture.h"

namespace {

// One program per entry; an empty Image asks only that it assembles.
struct Case {
  const char* What;
  const char* Source;
  const char* Image;  // the bytes from the lowest address written
};

TEST_F(SourceTest, ConstructsAssembleToTheirBytes) {
  options.Memory["inc.s"] = " DC.B 1\n";
  // The length is given because the data holds a zero byte, at which the literal would otherwise
  // end.
  options.Memory["data.bin"] = std::string("\x7F\x00\x80", 3);
  // Branch distances count from the end of the instruction. In the case of local labels the two
  // branches fill 1002 to 1004 and 1005 to 1007 and the last .x is at 1008: the first stores 1008
  // - 1005 = 3, the second goes back to one.x at 1001 and stores 1001 - 1008 = -7, which is F9.
  // With the missing macro argument 1\b becomes 1, and with the argument 2 it becomes 12, because
  // parameters are replaced as text.
  const Case cases[] = {
      {"a forward branch", " ORG 1000\n BRA fwd\n NOP\nfwd: RTS\n", "06 00 01 00 01 07"},
      {"local labels belong to the last global label",
       " ORG 1000\none: NOP\n.x: NOP\ntwo: BRA .x\n BRA one.x\n.x: RTS\n", "00 00 06 00 03 06 00 F9 01 07"},
      {"EQU, SET, decimal numbers and characters",
       "ten EQU 10.\nn SET 1\nn SET n+1\n DC.B ten, n, 'A', '\\n', 10\n", "0A 02 41 0A 10"},
      {"names are read in any case", "Val equ 3\n dc.b VAL, val\n", "03 03"},
      {"a name with a colon before EQU", "k: EQU 7\n DC.B k\n", "07"},
      {"DC sizes are big-endian, strings give one element a character",
       " DC.W 1234, \"AB\"\n DC.L 1\n DC.X -1\n",
       "12 34 00 41 00 42 00 00 00 01 FF FF FF FF FF FF FF FF"},
      {"string escapes", " DC.B \"a\\\"\\\\\\t\\0\\x7F;\"\n", "61 22 5C 09 00 7F 3B"},
      {"the current address", " ORG 1000\n NOP\n DC.W *, *-1\n", "00 10 01 10 00"},
      {"DS with and without fill", " DS.W 2\n DS.B 3,FF\n", "00 00 00 00 FF FF FF"},
      {"ALIGN pads to the boundary", " ORG 1001\n ALIGN 4\n RTS\n ALIGN 4,FF\n", "00 00 00 01 07 FF FF"},
      {"ALIGN on a boundary adds nothing", " ORG 1000\n ALIGN 10\n NOP\n", "00"},
      {"bytes between ORG sections are FF", " ORG 1000\n NOP\n ORG 1003\n NOP\n", "00 FF FF 00"},
      {"INCLUDE reads the file there", " DC.B 0\n INCLUDE \"inc.s\"\n DC.B 2\n", "00 01 02"},
      {"INCBIN copies the bytes", " INCBIN \"data.bin\"\n", "7F 00 80"},
      {"IF, ELSE and ENDIF nest",
       " IF 1\n DC.B 1\n ELSE\n DC.B 2\n ENDIF\n IF 0\n DC.B 3\n IF 1\n DC.B 4\n ENDIF\n ELSE\n DC.B 5\n ENDIF\n",
       "01 05"},
      {"a label in a skipped part is not defined", " IF 0\nx: NOP\n ENDIF\n IF 1\nx: RTS\n ENDIF\n", "01 07"},
      {"macro parameters", "two MACRO a,b\n DC.B \\a\n DC.B \\b+1\n ENDM\n two 1,2\n two 3,4\n", "01 03 03 05"},
      {"a missing macro argument is empty", "m MACRO a,b\n DC.B 1\\b\n ENDM\n m 5\n m 5,2\n", "01 12"},
      {"\\@ makes labels of each expansion unique",
       "skip MACRO\n BRA .s\\@\n NOP\n.s\\@:\n ENDM\ng: skip\n skip\n", "06 00 01 00 06 00 01 00"},
      {"a macro defined but not called writes nothing", "m MACRO\n NOP\n ENDM\n RTS\n", "01 07"},
      {"END stops the source", " DC.B 1\n END\n DC.B 2\n", "01"},
      {"a branch out of the short reach grows", " ORG 1000\n BRA far\n DS.B 7F\nfar: RTS\n", ""},
      {"-D defines a name", " DC.B FROMCMD\n", "2A"},
  };
  // Holds for all cases, though only the last one uses the name. The value is read as hexadecimal,
  // like a number in the source.
  options.Defines = {{"FROMCMD", "2A"}};
  for (const Case& c : cases) {
    const sasm_Result r = run(c.Source);
    EXPECT_TRUE(r.Ok) << c.What << "\n" << messages(r);
    if (c.Image[0]) {
      EXPECT_EQ(bytes(r), c.Image) << c.What;
    }
  }
}

// Operands with expressions against the line assembler's own text at the same address.
TEST_F(SourceTest, OperandExpressionsAssembleAsTheirValues) {
  // The left text goes through the source assembler with v as hexadecimal 40, the right one
  // through the line assembler with the value worked out, so v*100 has to match 4000. Parentheses
  // around a whole operand stay part of it, giving (1040), but with an operator after them they
  // only group, giving 2080.
  const char* cases[][2] = {
      {"MOVE.L #v*2,R1", "MOVE.L #80,R1"},
      {"MOVE.L #-v,R1", "MOVE.L #-40,R1"},
      {"MOVE.B #-1,R1", "MOVE.B #FF,R1"},
      {"MOVE.X #-9,R1", "MOVE.X #FFFFFFFFFFFFFFF7,R1"},
      {"MOVE.L v(R1),R2", "MOVE.L +40(R1),R2"},
      {"MOVE.L -v(SP),R2", "MOVE.L -40(SP),R2"},
      {"MOVE.L (v)+8(PC),R2", "MOVE.L +48(PC),R2"},
      {"MOVE.L v*100(R1,R2),R3", "MOVE.L +4000(R1,R2),R3"},
      {"MOVE.L (R1,R2),R3", "MOVE.L (R1,R2),R3"},
      {"MOVE.L (R1,R2*#v/10),R3", "MOVE.L (R1,R2*#4),R3"},
      {"MOVE.L (v+1000),R1", "MOVE.L (1040),R1"},
      {"MOVE.L (v+1000)*2,R1", "MOVE.L 2080,R1"},
      {"MOVE.L (R1)+,-(R2)", "MOVE.L (R1)+,-(R2)"},
      {"JMP v*100", "JMP 4000"},
      {"move .l r1 , r2", "MOVE.L R1,R2"},
      {"MOVEM.L <R01>,-(SP)", "MOVEM.L <R01>,-(SP)"},
      {"LINK #-v,R3,R4", "LINK #-40,R3,R4"},
      {"DBRA R3,here", "DBRA R3,10000"},
      {"BRA here+v", "BRA 10040"},
      {"TRAP #v/10", "TRAP #4"},
      {"COP #5", "COP #05"},
  };
  for (const auto& c : cases) {
    wipe(0x10000, 32);
    ASSERT_EQ(assemble(0x10000, c[1]), "") << c[1];
    // The disassembler reports how long the instruction is, so that exactly its bytes are taken as
    // the reference.
    int64_t length = 0;
    disassemble(0x10000, &length);
    const std::string expected = hexbytes(peek(0x10000, static_cast<size_t>(length)));
    // Removes the reference bytes before the source is assembled, so that the result cannot be
    // owed to them.
    wipe(0x10000, 32);
    // EQU and ORG write no bytes, so the image is the one instruction. It stands at the same
    // address as the reference, which operands relative to the PC need in order to agree.
    const sasm_Result r = run("v EQU 40\n ORG 10000\nhere: " + std::string(c[0]) + "\n");
    EXPECT_TRUE(r.Ok) << c[0] << "\n" << messages(r);
    EXPECT_EQ(bytes(r), expected) << c[0];
  }
}

// Numbers in the texts are hexadecimal, so 1<<28 shifts by 40 and 1<<40 by 64, which leaves 0.
// Addition binds tighter than a shift: 1+2<<3 is 3<<3, or 18. AND comes before XOR and OR: 6^3&2
// is 6^2, or 4. Division and remainder round toward zero, and a right shift keeps the sign.
TEST_F(SourceTest, ExpressionsFollowTheOperatorsPrecedence) {
  const struct {
    const char* Text;
    int64_t Value;
  } cases[] = {
      {"2+3*4", 0xE},       {"(2+3)*4", 0x14},     {"7/2", 3},          {"-7/2", -3},       {"7%3", 1},
      {"-7%3", -1},         {"1<<4", 0x10},        {"80>>3", 0x10},     {"-10>>4", -1},     {"F0&3C", 0x30},
      {"F0|F", 0xFF},       {"F0^FF", 0xF},        {"~0", -1},          {"1+2<<3", 0x18},   {"1|2&3", 3},
      {"6^3&2", 4},         {"- -1", 1},           {"10.", 10},         {"255.", 0xFF},     {"'A'", 0x41},
      {"'AB'", 0x4142},     {"'\\''", 0x27},       {"'\\x41'", 0x41},   {"*+1", 0x1001},    {"BEEF", 0xBEEF},
      {"FFFFFFFFFFFFFFFF", -1}, {"0000000000000000001", 1}, {"1<<28", int64_t{1} << 40}, {"1<<40", 0}, {"known*2", 0x84},
  };
  // Knows the name in capitals only, while the case writes known*2, so the evaluator must have
  // turned it into capitals before asking. 42 doubled gives 84.
  const sasm_NameLookup lookup = [](const std::string& name) {
    return name == "KNOWN" ? sasm_NameValue{true, false, 0x42} : sasm_NameValue{};
  };
  for (const auto& c : cases) {
    // The second argument is the current address, for which a star stands where a value is
    // expected: *+1 gives 1001.
    const sasm_ExprResult r = sasm_Evaluate(c.Text, 0x1000, lookup);
    EXPECT_EQ(r.Error, "") << c.Text;
    EXPECT_EQ(r.Value, c.Value) << c.Text;
  }
  const struct {
    const char* Text;
    const char* Error;
    // Offset into the text, counted from 0. For 1+ it is 2, just past the end, where the missing
    // value should have begun.
    size_t At;
  } errors[] = {
      {"1/0", "division by zero", 1},
      {"12G", "'12G' is no number: hexadecimal digits only, or decimal digits followed by '.'", 0},
      {"10000000000000000", "number 10000000000000000 does not fit 64 bits", 0},
      {"18446744073709551616.", "number 18446744073709551616. does not fit 64 bits", 0},
      {"(1+2", "')' missing", 0},
      {"1+", "value expected", 2},
      {"1 2", "unexpected '2' in expression", 2},
      {"''", "a character constant holds 1 to 8 characters", 0},
      {"'A", "character constant without closing '", 0},
      {"'\\q'", "unknown escape in a character constant", 1},
  };
  for (const auto& e : errors) {
    // The number ending in a dot among these cases is 2^64, one more than 64 bits hold, and the
    // hexadecimal one has 17 significant digits. Leading zeros do not count, as the long 1 among
    // the valid cases shows.
    const sasm_ExprResult r = sasm_Evaluate(e.Text, 0, lookup);
    EXPECT_EQ(r.Error, e.Error) << e.Text;
    EXPECT_EQ(r.ErrorAt, e.At) << e.Text;
  }
}

TEST_F(SourceTest, BranchSizesGrowUntilTheyFit) {
  // The first branch reaches its target short only while the second is short;
  // the second must grow, which pushes the first out of reach too.
  const sasm_Result r = run(" ORG 1000\n BRA near\n BRA far\n DS.B 7C\nnear: NOP\n DS.B 3\nfar: RTS\n");
  ASSERT_TRUE(r.Ok) << messages(r);
  // Returns -1 for a missing symbol, which differs from both addresses expected below.
  auto value = [&](const char* name) {
    for (const sasm_Symbol& s : r.Symbols)
      if (s.Name == name) return s.Value;
    return int64_t{-1};
  };
  // BRA.W is 4 bytes: near = 1000 + 4 + 4 + 7C, far = near + 4.
  EXPECT_EQ(value("NEAR"), 0x1084);
  // With both branches at 3 bytes near would be 1082, at distance 7F and just in reach, but far
  // would be 1086, at distance 80 and one too far. Growing the second moves near to 1083, so the
  // first has to grow as well.
  EXPECT_EQ(value("FAR"), 0x1088);
  // Both distances end at 80, one more than a signed byte can hold: 1084 - 1004 and 1088 - 1008.
  EXPECT_EQ(hexbytes({r.Image.begin(), r.Image.begin() + 8}), "46 00 00 80 46 00 00 80");
  EXPECT_GE(r.Passes, 2);
}

TEST_F(SourceTest, ALengthThatWouldShrinkKeepsItsRoom) {
  // The immediate is 104 minus the instruction's own length: at 4 bytes it
  // needs a word (5 bytes), at 5 bytes a byte (4): without a floor the
  // passes would alternate for ever.
  const sasm_Result r = run(" ORG 1000\nx: MOVE.L #104-(y-x),R1\ny: RTS\n");
  ASSERT_TRUE(r.Ok) << messages(r);
  // The instruction keeps 5 bytes, so y - x is 5 and the immediate is FF. That fits the 4-byte
  // form 93 1F FF 11, and the 00 after it is the NOP that fills the room kept.
  EXPECT_EQ(bytes(r), "93 1F FF 11 00 01 07");
  EXPECT_NE(messages(r).find("main.s:2:4: warning: padded with 1 NOP byte"), std::string::npos) << messages(r);
}

TEST_F(SourceTest, SymbolsListingAndLineMapNameEveryLine) {
  options.Memory["inc.s"] = "sub: RTS\n";
  const sasm_Result r = run(" ORG 1000\nstart: JSR sub\n.l: BRA .l\nk EQU 5\n INCLUDE \"inc.s\"\n");
  ASSERT_TRUE(r.Ok) << messages(r);
  std::string symbols;
  for (const sasm_Symbol& s : r.Symbols)
    symbols += s.Name + "=" + std::to_string(s.Value) + ":" + sasm_SymbolKindName(s.Kind) + " ";
  // Symbols come sorted by name, in capitals, with a local label carrying its global one in front.
  // JSR takes 4 bytes and BRA 3, so from 4096 the labels fall on 4100 and 4103.
  EXPECT_EQ(symbols, "K=5:equ START=4096:label START.L=4100:local SUB=4103:label ");
  // Only the three lines that write bytes have an entry: JSR, BRA and the RTS of the included
  // file.
  ASSERT_EQ(r.LineMap.size(), 3u);
  EXPECT_EQ(r.Files, (std::vector<std::string>{"main.s", "inc.s"}));
  EXPECT_EQ(r.LineMap[2].Address, 0x1007);
  // An index into Files, so 1 means inc.s, and the line number counts within that file.
  EXPECT_EQ(r.LineMap[2].File, 1);
  EXPECT_EQ(r.LineMap[2].Line, 1);
  EXPECT_EQ(r.Listing.size(), 6u);  // five lines of main.s and the one of inc.s
}

}  // namespace
