// Every message of the assembler, each from a line a user could type.
#include <set>

#include "asm_messages_list.h"
#include "assembler/asm_encoders.h"
#include "assembler/asm_operand.h"
#include "assembler_fixture.h"

namespace {

// Sends single lines of text to the assembler and checks the message that comes back, where an
// empty string means the line was accepted. The tests cover a table of refused lines with their
// exact messages, the memory and address left behind by a refusal, a long constant that is still
// valid, and size suffixes that consist of a dot alone. The fixture maps memory and clears the
// assembler state before each test, and assemble() sets the address before each line, so no case
// relies on where an earlier one stopped.
class AssemblerMessages : public AssemblerTest {};

TEST_F(AssemblerMessages, EveryFailureHasItsMessage) {
  // Each pair is a typed line and the message compared with it character for character, spelling
  // included, so rewording a message in the assembler means changing it here too. Numbers are
  // hexadecimal without a prefix: TRAP #10 means 16 and falls outside 0...F, and COP #100 means
  // 256, one past FF. The length of a number can decide the message: BRA 1000000000 has ten digits
  // and fails as a branch address, while BRA with 17 digits already fails as a constant.
  const char* cases[][2] = {
      {"XYZ", "*** Unknown mnemonic"},
      {"NOPE", "*** Unknown mnemonic"},
      {"FPFOO R0", "*** Unknown floating point mnemonic"},
      {"FPSQR FP1,FP2", "*** too much parameter"},
      {"LINK (PC),R5", "*** illegal adressing-mode for displacement"},
      {"LINK #8,PC,R5", "*** illegal stack-register"},
      {"UNLINK FP1,R5", "*** illegal stack-register"},
      {"LINK #8,SP,SP", "*** illegal frame-register"},
      {"LINK #8,SP", "*** illegal frame-register"},
      {"UNLINK R14", "*** illegal frame-register"},
      {"UNLINK", "*** illegal frame-register"},
      {"LINK #8", "*** missing second argument"},
      {"MOVE.L R1", "*** missing second argument"},
      {"DIVS R1", "*** missing second argument"},
      {"DBF R3", "*** missing second argument"},
      {"FPMOVEM <FP1>", "*** missing second argument"},
      {"SETBLK R1,(R2)", "*** missing third argument"},
      {"MOVE.Q R1,R2", "*** illegal argument length"},
      {"CLR. R1", "*** illegal argument length"},
      {"POP.", "*** illegal argument length"},  // the size suffix without its letter
      {"POPM.", "*** illegal argument length"},
      {"DEC.", "*** illegal argument length"},
      {"DIVS.Z R1,R2", "*** illegal argument length"},
      {"SETEQ.W (R1)", "*** illegal argument length"},
      {"BRA.Q 1000", "*** illegal argument length"},
      {"CLR.L #5", "*** illegal adressing-mode for parameter"},
      {"JMP R1", "*** illegal adressing-mode for parameter"},
      {"NEG VOID", "*** illegal adressing-mode for parameter"},
      {"CLRC X", "*** illegal adressing-mode for parameter"},
      {"LEA R1,R2", "*** illegal adressing-mode for parameter 1"},
      {"MOVEM.L R1,<R0>", "*** illegal adressing-mode for parameter 1"},
      {"FPMOVEM R1,<FP1>", "*** illegal adressing-mode for parameter 1"},
      {"MOVE VOID,R1", "*** illegal adressing-mode for parameter 1"},
      {"ADD.L #1,SR", "*** illegal adressing-mode for parameter 2"},
      {"MOVE R1,#5", "*** illegal adressing-mode for parameter 2"},
      {"MOVEM.L <R0>,R1", "*** illegal adressing-mode for parameter 2"},
      {"FPMOVEM <FP1>,R1", "*** illegal adressing-mode for parameter 2"},
      {"MULS R1,VOID,R2", "*** illegal adressing-mode for parameter 2"},
      {"DIVS R1,R2,#5", "*** illegal adressing-mode for parameter 3"},
      {"SETBLK R1,(R2),R3", "*** illegal adressing-mode for parameter 3"},
      {"POPM.B <SP>", "*** illegal adressing-mode for register-list"},
      {"PUSHM.L <R1,R2>", "*** illegal adressing-mode for register-list"},
      {"MOVEM.W (R1),<PC>", "*** illegal adressing-mode for register-list"},
      {"FPPUSHM <R1>", "*** illegal adressing-mode for floating point register-list"},
      {"FPPOPM <FPG>", "*** illegal adressing-mode for floating point register-list"},
      {"SETEQ #1", "*** illegal adressing-mode for destination"},
      {"SETEQ SP", "*** illegal adressing-mode for destination"},
      {"SETNE VOID", "*** illegal adressing-mode for destination"},
      {"BXY 1000", "*** illegal condition for branch"},
      {"BF 1000", "*** illegal condition for branch"},
      {"BITXOR R1,R2", "*** illegal condition for branch"},
      {"DBXX R3,1000", "*** illegal condition for branch"},
      {"SETRA (R1)", "*** illegal condition"},
      {"SETXY (R1)", "*** illegal condition"},
      {"DBF SP,1000", "*** illegal register"},
      {"DBF X,1000", "*** illegal register"},
      {"BRA.X 1000", "*** illegal address for branch"},
      {"BRA XYZ", "*** illegal address for branch"},
      {"BRA 1000000000", "*** illegal address for branch"},
      {"DBT R1,", "*** illegal address for branch"},
      {"TRAP 1", "*** '#' expected"},
      {"COP NOSUCHNAME", "*** '#' expected"},
      {"COP (ILLEGAL)", "*** '#' expected"},
      {"RTD 5", "*** '#' expected"},
      {"TRAP #", "*** illegal constant"},
      {"RTD #XY", "*** illegal constant"},
      {"TRAP #10", "*** constant must be in range from 0...F"},
      {"COP #100", "*** constant must be in range from 0...FF"},
      {"RTD #10000", "*** constant must be in range from 0...FFFF"},
      // More than 16 digits: refused, never cut to the low 64 bits.
      {"TRAP #10000000000000005", "*** illegal constant"},
      {"MOVE.X #10000000000000000,R0", "*** illegal constant"},
      {"MOVE.X #-10000000000000000,R0", "*** illegal constant"},
      {"MOVE.X 10000000000000000(R1),R0", "*** illegal constant"},
      {"JMP 1FFFFFFFFFFFFFFFF", "*** illegal constant"},
      {"BRA 10000000000000000", "*** illegal constant"},
  };
  // Many rows share a message, and the set reduces them to the distinct texts needed for the check
  // at the end.
  std::set<std::string> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(assemble(0x1000, c[0]), c[1]) << c[0];
    // Stores the expected text, not the returned one, so a row that fails is reported by its own
    // comparison and not a second time as a message never produced.
    seen.insert(c[1]);
  }
  // A third operand that is neither given nor a destination has no line of
  // its own in the table: every optional third operand is a destination.
  cpu_Monitor_SetAdr = 0x1000;
  // Calls the operand encoder directly with two operands and a third declared as a source. This
  // bypasses assemble(), which is why the address has to be set by hand first.
  const std::string third = cpu68_Asm3Param("R1,R2", 0x0B, ASM_SOURCE, ASM_DESTINATION, ASM_SOURCE, false, true, false);
  EXPECT_EQ(third, "*** illegal adressing-mode for parameter 3");
  seen.insert(third);

  // The check runs one way: a message added to the list needs a row above, but a row whose message
  // is absent from the list goes unnoticed here. The lookup compares text, not pointers, because
  // the set holds std::string.
  for (const char* message : kAllAssemblerMessages) EXPECT_TRUE(seen.count(message)) << "never produced: " << message;
}

// A refused line leaves memory and the address as they were, though the
// encoders write the command byte before they look at the operands.
TEST_F(AssemblerMessages, FailedLinesStoreNothing) {
  // The lines fail at different points, such as the second operand, a surplus operand or an
  // oversized constant, so a refusal is tried both early and after operands that are valid.
  const char* lines[] = {"MOVE.L R1,#5", "FPCOS #5", "LINK #8,PC,R5", "MOVE.X #1,R99",
                         "MOVE.X #12345678,R1,R2", "SETBLK R1,(R2),R3", "MOVE.X #10000000000000000,R0"};
  for (const char* line : lines) {
    // Written again for every line, so damage done by one cannot show up under the next. The ten
    // bytes all differ from each other and from the 0xFF that fills fresh memory, so a stray write
    // is easy to place.
    poke(0x1000, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA});
    EXPECT_NE(assemble(0x1000, line), "") << line;
    // assemble() has just set this to 0x1000, so any other value means the refused line moved it.
    EXPECT_EQ(cpu_Monitor_SetAdr, 0x1000) << line;
    EXPECT_EQ(hexbytes(peek(0x1000, 10)), "11 22 33 44 55 66 77 88 99 AA") << line;
  }
}

// Leading zeros do not count: the value fits.
TEST_F(AssemblerMessages, LeadingZerosMakeNoConstantTooLong) {
  EXPECT_EQ(assemble(0x1000, "MOVE.X #00000000000000000001,R0"), "");
  // Reading the instruction back proves that the value stored is 1, which an empty message alone
  // would not show.
  EXPECT_EQ(disassemble(0x1000), "MOVE.X   #1,R0");
}

// Aliases that move an operand behind the size suffix once ended the program
// on a suffix that was only the dot.
TEST_F(AssemblerMessages, TyposAfterAnAliasGetAMessage) {
  // The same mistake in several spellings: a space before the dot or after it, a leading address,
  // and lower case. Each must end in the same message.
  const char* lines[] = {"INC.", "DEC.", "POP.", "POPD.", "POPM.", "PUSHM.", "POP .", "INC. ", "1000:INC.", "dec."};
  for (const char* line : lines) EXPECT_EQ(assemble(0x1000, line), "*** illegal argument length") << line;
}

}  // namespace
