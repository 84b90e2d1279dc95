// Disassemble ↔ assemble over the whole opcode map: every command number with
// every operand form its fields accept, with zero, positive, negative and
// widest extensions. Cases are generated from the map; the encodings that
// legitimately do not read back are listed in the second test and checked there.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "assembler/asm_aliases.h"
#include "assembler_fixture.h"
#include "cpu/opcode_map.h"
#include "roundtrip_cases.h"

namespace {

class RoundTrip : public AssemblerTest {
 protected:
  static constexpr int64_t kAt = 0x10000;

  // Bytes → text → bytes → text; returns a description of the first difference, or "".
  std::string check(const Bytes& bytes) {
    wipe(kAt, 48);
    poke(kAt, bytes);
    int64_t length = 0;
    const std::string text = disassemble(kAt, &length);
    const std::string comment = cpu68_Disasm.Comment;
    if (length != static_cast<int64_t>(bytes.size()))
      return "length " + std::to_string(length) + " for '" + text + "'";
    wipe(kAt, 48);
    const std::string message = assemble(kAt, typedForm(text));
    if (!message.empty()) return "'" + text + "': " + message;
    const Bytes again = peek(kAt, bytes.size() + 1);
    if (again.back() != 0xFF || Bytes(again.begin(), again.end() - 1) != bytes)
      return "'" + text + "' assembles to " + hexbytes(again);
    const std::string text2 = disassemble(kAt);
    if (text2 != text || cpu68_Disasm.Comment != comment) return "'" + text + "' reads back as '" + text2 + "'";
    return "";
  }
};

std::string firstFailures(const std::vector<std::string>& failures) {
  std::string s;
  for (size_t i = 0; i < failures.size() && i < 25; ++i) s += "\n  " + failures[i];
  return s;
}

TEST_F(RoundTrip, EveryCommandWithEveryOperandFormReadsBack) {
  int cases = 0;
  std::vector<std::string> failures;
  forEachCase([&](const Bytes& bytes) {
    ++cases;
    const std::string failure = check(bytes);
    if (!failure.empty()) failures.push_back(hexbytes(bytes) + ": " + failure);
  });
  EXPECT_GT(cases, 40000);
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << cases << " cases fail, the first: "
                                << firstFailures(failures);
}

// Guest code assembles through a service that removes every blank first:
// each printed line must give the same bytes without its blanks.
TEST_F(RoundTrip, EveryPrintedLineAssemblesTheSameWithoutBlanks) {
  int cases = 0;
  std::vector<std::string> failures;
  forEachCase([&](const Bytes& bytes) {
    ++cases;
    wipe(kAt, 48);
    poke(kAt, bytes);
    std::string text = typedForm(disassemble(kAt));
    std::erase(text, ' ');
    wipe(kAt, 48);
    const std::string message = assemble(kAt, text);
    const Bytes again = peek(kAt, bytes.size() + 1);
    if (!message.empty()) {
      failures.push_back(hexbytes(bytes) + ": '" + text + "': " + message);
    } else if (again.back() != 0xFF || Bytes(again.begin(), again.end() - 1) != bytes) {
      failures.push_back(hexbytes(bytes) + ": '" + text + "' assembles to " + hexbytes(again));
    }
  });
  EXPECT_GT(cases, 40000);
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << cases << " cases fail, the first: "
                                << firstFailures(failures);
}

// The encodings that do not read back, each for a reason of its own: what
// the disassembler prints, and what assembling that text gives (other bytes
// or a message).
struct Irregular {
  const char* Why;
  Bytes Encoding;
  const char* Text;
  Bytes Reassembled;       // empty when a message is expected
  const char* Message = "";
};

TEST_F(RoundTrip, EncodingsThatDoNotReadBackAreKnown) {
  const Irregular cases[] = {
      // Aliases and printed-only forms.
      {"PEA.X prefix 0x41 is printed, PEA is written as LEA", {0x41, 0x23}, "PEA.X    (R3)", {0x40, 0x23, 0x4E}},
      {"every Bcc.B to itself prints WAIT", {0x06, 0x04, 0xFD}, "WAIT", {0x06, 0x00, 0xFD}},
      {"Bcc.X is no instruction", {0xC6, 0x04}, "BEQ.X    BRA.?", {}, "*** illegal address for branch"},
      {"DBcc.X is no instruction", {0xCA, 0x34}, "DBEQ.X   R3,.?", {}, "*** illegal address for branch"},
      {"MODS needs a destination that is no VOID", {0x8B, 0x11, 0x1F, 0x1F}, "MODS.L   R1,VOID", {},
       "*** illegal adressing-mode for parameter 2"},
      // Longer encodings than the assembler chooses.
      {"an 8-bit immediate below 8", {0x82, 0x1F, 0x05, 0x12}, "ADD.L    #05,R2", {0x82, 0x05, 0x12}},
      {"a 16-bit immediate below 0x100", {0x82, 0x2F, 0x00, 0x12, 0x12}, "ADD.L    #0012,R2", {0x82, 0x1F, 0x12, 0x12}},
      {"a quick form written as byte", {0x02, 0x1F, 0xFF, 0x12}, "ADD.B    #FF,R2", {0x02, 0x0F, 0x12}},
      {"a 16-bit displacement that fits 8 bits", {0x93, 0x71, 0x00, 0x10, 0x12}, "MOVE.L   +0010(R1),R2",
       {0x93, 0x61, 0x10, 0x12}},
      {"a 12-bit index displacement of 0", {0x93, 0xB2, 0x10, 0x00, 0x13}, "MOVE.L   000(R1,R2),R3",
       {0x93, 0xA2, 0x10, 0x13}},
      {"a 16-bit absolute address below 0x100", {0x93, 0xBE, 0x00, 0x12, 0x13}, "MOVE.L   0012,R3",
       {0x93, 0xAE, 0x12, 0x13}},
      {"a 24-bit scale below 0x100", {0x93, 0x52, 0x1F, 0x00, 0x00, 0x10, 0x13}, "MOVE.L   (R1,R2*#000010),R3",
       {0x93, 0x52, 0x1E, 0x10, 0x13}},
      // Operands the CPU decodes but the assembler does not write.
      {"an immediate wider than the operand", {0x02, 0x2F, 0x12, 0x34, 0x12}, "ADD.B    #1234,R2", {},
       "*** illegal adressing-mode for parameter 1"},
      {"VOID as a plain destination", {0x93, 0x11, 0x1F}, "MOVE.L   R1,VOID", {},
       "*** illegal adressing-mode for parameter 2"},
      {"VOID as the only operand", {0x88, 0x1F}, "CLR.L    VOID", {}, "*** illegal adressing-mode for parameter"},
      {"INC to SR, which ADD does not print", {0x82, 0x01, 0x5E}, "INC.L    ???", {},
       "*** illegal adressing-mode for parameter 2"},
      {"SETcc into SP", {0x0F, 0x04, 0x1E}, "SETEQ.B  SP", {}, "*** illegal adressing-mode for destination"},
      {"SETcc into USP", {0x0F, 0x04, 0x5F}, "SETEQ.B  USP", {}, "*** illegal adressing-mode for destination"},
      {"SETcc into an FP register", {0x0F, 0x04, 0xE1}, "SETEQ.B  FP1", {},
       "*** illegal adressing-mode for destination"},
      {"a byte load of SP by MOVEM", {0x15, 0x21, 0x40, 0x00}, "MOVEM.B  (R1),<SP>", {},
       "*** illegal adressing-mode for register-list"},
      // Fields out of range print "???" or "??".
      {"a mode not allowed for the kind", {0x80, 0x11}, "JSR.X    ???", {}, "*** illegal adressing-mode for parameter"},
      {"a mode byte F0..FF", {0x93, 0xF3, 0x12}, "MOVE.L   ???,R2", {}, "*** illegal adressing-mode for parameter 1"},
      {"a branch condition above 15", {0x06, 0x14, 0x10}, "B??.B    00010013", {},
       "*** illegal condition for branch"},
      {"a SETcc condition above 15", {0x0F, 0x14, 0x21}, "SET??.B  (R1)", {}, "*** illegal condition"},
      {"a trap number above 15", {0x01, 0x00, 0x10}, "TRAP     ???", {}, "*** '#' expected"},
      {"DBcc counting SP", {0x0A, 0xE5, 0x10}, "DBNE.B   ???,00010013", {}, "*** illegal register"},
      {"LINK with stack register 15", {0x01, 0x05, 0x11, 0xF5}, "LINK     R1,???,R5", {}, "*** illegal stack-register"},
      {"LINK with frame register SP", {0x01, 0x05, 0x11, 0x5E}, "LINK     R1,R5,???", {}, "*** illegal frame-register"},
      {"UNLINK with both registers PC", {0x01, 0x06, 0xFF}, "UNLINK   ???", {}, "*** illegal frame-register"},
  };
  for (const Irregular& c : cases) {
    wipe(kAt, 48);
    poke(kAt, c.Encoding);
    int64_t length = 0;
    EXPECT_EQ(disassemble(kAt, &length), c.Text) << c.Why;
    EXPECT_EQ(length, static_cast<int64_t>(c.Encoding.size())) << c.Why;
    wipe(kAt, 48);
    const std::string message = assemble(kAt, c.Text);
    EXPECT_EQ(message, c.Message) << c.Why;
    if (!c.Reassembled.empty()) {
      EXPECT_EQ(hexbytes(peek(kAt, c.Reassembled.size())), hexbytes(c.Reassembled)) << c.Why;
    }
  }
}

// Typed texts that are not the printed form: each assembles, and the listing
// shows the form the disassembler prints for it.
TEST_F(RoundTrip, TypedSpellingsListInTheirPrintedForm) {
  const char* cases[][2] = {
      {"MOVE.L #-1,R10", "MOVE.L   #FFFFFFFF,RA"},
      {"move.x r15,r1", "???"},  // R15 is PC, no register operand: the line fails, nothing is written
      {"DBRA R3,10000", "DBF.B    R3,00010000"},
      {"BT 10000", "WAIT"},
      {"LSL.W #1,R1", "ASL.W    #1,R1"},
      {"ROL R1,R2", "ROLC.X   R1,R2"},
      {"ROR.B R1,R2", "RORC.B   R1,R2"},
      {"MUL R1,R2", "MULU.X   R1,R2"},
      {"BSWAP.W R1", "SWAP.W   R1"},
      {"ADD.L #1,R3", "INC.L    R3"},
      {"SUB #1,R3", "DEC.X    R3"},
      {"MOVE.L R1,-(SP)", "PUSH.L   R1"},
      {"MOVE (RD)+,R1", "POPD.X   R1"},
      {"DIVU.W R1,R2,R2", "MODU.W   R1,R2"},
      {"FPMUL FP1,FP1", "FPSQR    FP1"},
      {"FPSIN FP1,FP1", "FPSIN    FP1"},
      {"BITSET #1F,SR,SR", "SETS"},
      {"BITCLR.X #18,SR,SR", "CLRE"},
      {"LEA (R1),-(SP)", "PEA.X    (R1)"},
      {"MOVEM.W <R0,R1>,-(SP)", "???"},  // a list with a second "R" is no list
      {"FPMOVEM <FP1>,-(SP)", "FPPUSHM  <FP1>"},
      {"MOVE.B #-80,R1", "MOVE.B   #80,R1"},
      {"MOVE.L #-9,R1", "MOVE.L   #FFFFFFF7,R1"},
      {"MOVE.W CCR,R1", "MOVE.W   CCR,R1"},
      {"MOVE.L CCR,SR", "MOVE.L   SR,SR"},
      {"MOVE   8000(R1,R2),  R3", "MOVE.X   +0008000(R1,R2),R3"},
      {"COP #05", "COP      #05 (Assemble)"},
      {"LINK #0,R3,R3", "LINK     #0,R3"},
  };
  for (const auto& c : cases) {
    wipe(kAt, 48);
    const std::string message = assemble(kAt, c[0]);
    if (std::string(c[1]) == "???") {
      EXPECT_NE(message, "") << c[0];
      continue;
    }
    EXPECT_EQ(message, "") << c[0];
    EXPECT_EQ(disassemble(kAt), c[1]) << c[0];
  }
}

}  // namespace

namespace {

// Operand text in printed form for an alias of each base, with the suffix
// the base takes.
const std::map<std::string, std::string> kAliasOperands = {
    {"ADD", ".L R3"},          {"SUB", ".W (R1)+"},      {"LEA", ".X (R1)"},     {"MOVE", ".B R2"},
    {"MOVEM", ".X <R01,SP>"},  {"FPMOVEM", " <FP01EF>"}, {"DIVS", ".L R1,R2"},   {"DIVU", ".W #5,R4"},
    {"FPMUL", " FP1"},         {"ASL", ".W #1,R1"},      {"ROLC", ".X R1,R2"},   {"RORC", ".B R1,R2"},
    {"MULU", ".L R1,R2"},      {"BITSET", ""},           {"BITCLR", ""},
};

// Printed form: the mnemonic field padded to 9 columns when operands follow.
std::string printed(const std::string& mnemonic, const std::string& operands) {
  if (operands.empty()) return mnemonic;
  std::string field = mnemonic;
  field.resize(9, ' ');
  return field + operands;
}

}  // namespace

// Every row of the alias table, forwards and backwards: the alias assembles to
// a command of its base mnemonic, and a printed alias reads back as itself.
TEST_F(RoundTrip, EveryAliasAssemblesToItsBaseAndPrintsBack) {
  for (const cpu68_Alias& alias : cpu68_Aliases) {
    ASSERT_TRUE(kAliasOperands.contains(alias.Base)) << alias.Alias;
    const std::string sample = kAliasOperands.at(alias.Base);
    const size_t blank = sample.find(' ');
    const std::string suffix = blank == std::string::npos ? sample : sample.substr(0, blank);
    const std::string operands = blank == std::string::npos ? "" : sample.substr(blank + 1);
    // A fixed alias is the whole instruction; the others print their suffix (an unsized base's too).
    const bool fixed = alias.Rewrite == cpu68_AliasRewrite::Fixed;
    const std::string line = std::string(alias.Alias) + (fixed ? "" : suffix + " " + operands);

    wipe(kAt, 48);
    ASSERT_EQ(assemble(kAt, line), "") << line;
    const uint8_t first = static_cast<uint8_t>(mmu_GetByte(kAt, true));
    const int command = first == CPU68_EXTENDED_PREFIX ? 0x100 + mmu_GetByte(kAt + 1, true) : first;
    EXPECT_STREQ(cpu68_Opcode(command).Mnemonic, alias.Base) << line;

    const std::string text = disassemble(kAt);
    if (alias.Printed) {
      EXPECT_EQ(text, printed(fixed ? alias.Alias : alias.Alias + suffix, fixed ? "" : operands)) << line;
    } else {
      EXPECT_EQ(text.rfind(alias.Base, 0), 0u) << line << " -> " << text;
    }
  }
}
