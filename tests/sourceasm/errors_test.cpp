// Errors and warnings: each names its file, line and column, and every one
// is reported, not only the first.
#include <string>

#include "sourceasm_fixture.h"

namespace {

// Source is the whole text of main.s. What names the case in failure messages and also decides, in
// the loop below, whether a -D value is set.
struct Case {
  const char* What;
  const char* Source;
  const char* Expected;  // one diagnostic line, as printed
};

TEST_F(SourceTest, ErrorsNameFileLineAndColumn) {
  options.Memory["loop.s"] = " INCLUDE \"loop2.s\"\n";
  options.Memory["loop2.s"] = "\n INCLUDE \"loop.s\"\n";
  // Lines and columns count from 1, so in a source of one space and DC.B 1/0 the slash is at
  // column 8. Numbers are hexadecimal: DS.X 800000 reserves 8388608 elements of 8 bytes, exactly
  // 64 MB, and only the DS.B after it goes over. In the case of multiplying macros m0 has one line
  // and m1 to m7 each call the macro below eight times, so the single call of m7 asks for 8^7 =
  // 2097152 copies of that line, past the limit of 1000000, although the nesting is only eight
  // deep.
  const Case cases[] = {
      {"a label that reads as hexadecimal", "BEEF: NOP\n",
       "main.s:1:1: error: 'BEEF' reads as the hexadecimal number BEEF and cannot be a label; add a character outside "
       "0-9 and A-F (for example _BEEF), or write ORG BEEF to set the address"},
      {"an EQU name that reads as hexadecimal", "add EQU 5\n",
       "main.s:1:1: error: 'add' reads as the hexadecimal number ADD and cannot be a name; add a character outside "
       "0-9 and A-F (for example _add)"},
      {"a register as a label", "  SP: NOP\n", "main.s:1:3: error: 'SP' is a register name and cannot be a name"},
      {"a name with a digit first", "1st EQU 1\n", "main.s:1:1: error: '1st' is no name: a name cannot begin with a digit"},
      {"a label defined twice", "x1: NOP\nx1: NOP\n", "main.s:2:1: error: 'x1' is already defined at main.s:1"},
      {"a name nowhere defined", "there: JMP there+nowhere\n", "main.s:1:18: error: 'nowhere' is not defined"},
      {"the line assembler's message", " MOVE.L R1\n", "main.s:1:2: error: missing second argument"},
      {"an unknown mnemonic", "  FROB R1\n", "main.s:1:3: error: Unknown mnemonic"},
      {"a bad number in an operand", " MOVE.L #12G,R1\n",
       "main.s:1:10: error: '12G' is no number: hexadecimal digits only, or decimal digits followed by '.'"},
      {"a division by zero", " DC.B 1/0\n", "main.s:1:8: error: division by zero"},
      {"a value truncated", " DC.B 1FF\n", "main.s:1:7: warning: value 1FF truncated to 8 bits"},
      {"a branch that could be short", "top: BRA.W top\n",
       "main.s:1:6: warning: the branch could be short: BRA.B reaches the target"},
      {"IF without ENDIF", "\n IF 1\n", "main.s:2:1: error: IF without ENDIF"},
      {"ENDIF without IF", " ENDIF\n", "main.s:1:2: error: ENDIF without IF"},
      {"ELSE twice", " IF 1\n ELSE\n ELSE\n ENDIF\n", "main.s:3:2: error: a second ELSE for the IF at line 1"},
      {"IF on a name defined further on", " IF later\n ENDIF\nlater EQU 1\n",
       "main.s:1:5: error: the value must be known here: it uses a name defined further on"},
      {"ORG on a name defined further on", " ORG later\nlater EQU 1000\n",
       "main.s:1:6: error: the value must be known here: it uses a name defined further on"},
      {"MACRO without ENDM", "m MACRO\n NOP\n", "main.s:1:1: error: MACRO without ENDM"},
      {"ENDM without MACRO", " ENDM\n", "main.s:1:2: error: ENDM without MACRO"},
      {"too many macro arguments", "m MACRO a\n ENDM\n m 1,2\n", "main.s:3:4: error: macro M takes 1 parameter, not 2"},
      {"an error inside a macro", "m MACRO\n DC.B 1/0\n ENDM\n NOP\n m\n",
       "main.s:2:8: error: division by zero (in macro M called at main.s:5)"},
      {"a macro calling itself", "m MACRO\n m\n ENDM\n m\n",
       "main.s:2:2: error: macros nested deeper than 256 levels (does M call itself?) (in macro M called at main.s:4)"},
      {"an include loop", " INCLUDE \"loop.s\"\n",
       "loop2.s:2:10: error: include loop: loop.s -> loop2.s -> loop.s"},
      {"a file that is not there", " INCBIN \"none.bin\"\n", "main.s:1:9: error: cannot read \"none.bin\""},
      {"a file name without quotes", " INCLUDE x.s\n", "main.s:1:10: error: a file name in quotes is expected"},
      {"a directive with a size it has not", " ORG.W 10\n", "main.s:1:2: error: ORG takes no size"},
      {"a size DC has not", " DC.Q 1\n", "main.s:1:2: error: the size of DC is .B, .W, .L or .X"},
      {"DC without values", " DC.B\n", "main.s:1:2: error: DC needs an operand"},
      {"a string without its end", " DC.B \"abc\n", "main.s:1:7: error: string without closing \""},
      {"an unknown escape", " DC.B \"a\\q\"\n", "main.s:1:9: error: unknown escape in a string (\\n \\r \\t \\0 \\\\ \\\" \\' \\xHH)"},
      {"a local label first", ".x: NOP\n", "main.s:1:1: error: local label '.x' needs a global label before it"},
      {"ALIGN to nothing", " ALIGN 0\n", "main.s:1:8: error: ALIGN needs a boundary from 1 to 10000000"},
      {"an address beyond the virtual space", " ORG 10000000000\n",
       "main.s:1:6: error: ORG 10000000000 is outside the virtual address space (0 to FFFFFFFFFF)"},
      {"bytes spread wider than CPU memory", " ORG 0\n NOP\n ORG 4000000\n NOP\n",
       "main.s:1:1: error: the bytes span 0 to 4000000, more than the 64 MB of CPU memory"},
      {"more bytes than CPU memory", " DS.X 800000\n DS.B 1\n",
       "main.s:2:1: error: the program has more bytes than the 64 MB of CPU memory"},
      {"a macro that calls itself twice stops at the first level too deep", "m MACRO\n m\n m\n ENDM\n m\n",
       "main.s:2:2: error: macros nested deeper than 256 levels (does M call itself?) (in macro M called at main.s:5)"},
      {"macros that multiply their lines", "m0 MACRO\n;\n ENDM\nm1 MACRO\n m0\n m0\n m0\n m0\n m0\n m0\n m0\n m0\n ENDM\n"
       "m2 MACRO\n m1\n m1\n m1\n m1\n m1\n m1\n m1\n m1\n ENDM\nm3 MACRO\n m2\n m2\n m2\n m2\n m2\n m2\n m2\n m2\n ENDM\n"
       "m4 MACRO\n m3\n m3\n m3\n m3\n m3\n m3\n m3\n m3\n ENDM\nm5 MACRO\n m4\n m4\n m4\n m4\n m4\n m4\n m4\n m4\n ENDM\n"
       "m6 MACRO\n m5\n m5\n m5\n m5\n m5\n m5\n m5\n m5\n ENDM\nm7 MACRO\n m6\n m6\n m6\n m6\n m6\n m6\n m6\n m6\n ENDM\n m7\n",
       "main.s:19:2: error: macros put in more than 1000000 lines; the last was M1 (in macro M2 called at main.s:74)"},
      {"a -D value that is no expression", " NOP\n", "command line:1:1: error: -D WRONG=1+: value expected"},
  };
  // The loop files in Memory stay in place for all cases, but they matter only to the case that
  // includes loop.s; the others are assembled from their Source alone.
  for (const Case& c : cases) {
    // Options live in the fixture and outlast one round, so a definition must not leak into the
    // next case.
    options.Defines.clear();
    // The value 1+ lacks its second operand. Its error belongs to no source file, so it is
    // reported under the name command line.
    if (std::string(c.What).find("-D") != std::string::npos) options.Defines = {{"WRONG", "1+"}};
    const sasm_Result r = run(c.Source);
    const std::string all = messages(r);
    // One mistake may bring a few further messages but no flood. This matters most for the macro
    // that calls itself twice: going on after the first level too deep would double the calls at
    // each of the 256 levels.
    EXPECT_LT(r.Diagnostics.size(), 5u) << c.What;
    // The added newline ties the expected text to the end of its line, so a message that goes on
    // with more words does not match. Other diagnostics may stand before or after it.
    EXPECT_NE(all.find(std::string(c.Expected) + "\n"), std::string::npos) << c.What << ":\n" << all;
    // Ok must be true exactly when the expected line is no error, which here means the two
    // warnings: the truncated value and the branch that could be short. A warning alone must not
    // make the assembly fail.
    EXPECT_EQ(r.Ok, std::string(c.Expected).find(": error: ") == std::string::npos) << c.What;
  }
}

// Guards against stopping at the first error, and against listing errors by kind instead of by
// position.
TEST_F(SourceTest, EveryErrorIsReportedInSourceOrder) {
  const sasm_Result r = run(" FROB\n NOP\n DC.B 1/0\nBAD:\n");
  EXPECT_FALSE(r.Ok);
  // Has to stop the test on failure, because the checks below index three entries.
  ASSERT_EQ(r.Diagnostics.size(), 3u) << messages(r);
  EXPECT_EQ(r.Diagnostics[0].Line, 1);
  EXPECT_EQ(r.Diagnostics[1].Line, 3);
  EXPECT_EQ(r.Diagnostics[2].Line, 4);
}

}  // namespace
