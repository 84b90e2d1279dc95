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

namespace {

using Bytes = std::vector<uint8_t>;

Bytes be(uint64_t value, int n) {
  Bytes b;
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return b;
}

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every canonical encoding (the one the assembler itself writes) of one
// mode-byte operand of the given kind and size.
std::vector<Bytes> operandSamples(int kind, int size, bool srAllowed, bool voidAllowed) {
  std::vector<Bytes> out;
  const bool source = kind == ACCESS_SOURCE;
  const bool control = kind == ACCESS_ADDRESS;
  if (source) {
    for (int q = 0; q < 16; ++q) out.push_back({static_cast<uint8_t>(q)});
    for (uint64_t v : {0x08, 0x7F, 0x80}) out.push_back(cat({0x1F}, be(v, 1)));
    if (size >= SIZE_W)
      for (uint64_t v : {0x0100, 0x8000, 0xFFF7}) out.push_back(cat({0x2F}, be(v, 2)));
    if (size >= SIZE_L)
      for (uint64_t v : {0x00010000ull, 0x80000000ull, 0xFFFFFFF7ull}) out.push_back(cat({0x3F}, be(v, 4)));
    if (size == SIZE_X)
      for (uint64_t v : {0x100000000ull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFF7ull, 0x123456789ABCDEF0ull})
        out.push_back(cat({0x4F}, be(v, 8)));
  }
  if (!control) {
    for (int r : {0, 9, 13, 14}) out.push_back({static_cast<uint8_t>(0x10 + r)});
    for (int r : {0, 9, 15}) out.push_back({static_cast<uint8_t>(0xE0 + r)});
    out.push_back({0x5F});
    if (source || size < SIZE_L || srAllowed) out.push_back({0x5E});
  }
  if (voidAllowed) out.push_back({0x1F});
  for (int r : {0, 13, 14}) {
    out.push_back({static_cast<uint8_t>(0x20 + r)});
    out.push_back({static_cast<uint8_t>(0x30 + r)});
    out.push_back({static_cast<uint8_t>(0x40 + r)});
  }
  for (int r : {0, 13}) {
    const uint8_t m = static_cast<uint8_t>(0x50 + r);
    for (const Bytes& x : std::vector<Bytes>{{0x13}, {0xFD}, {0x1E, 0x00}, {0xFE, 0xFF}, {0x2F, 0x00, 0x01, 0x00},
                                             {0x2F, 0xFF, 0xFF, 0xFF}})
      out.push_back(cat({m}, x));
  }
  for (int r : {1, 14, 15}) {
    for (uint64_t d : {0x00, 0x7F, 0x80, 0xFC}) out.push_back(cat({static_cast<uint8_t>(0x60 + r)}, be(d, 1)));
    for (uint64_t d : {0x0080, 0x7FFF, 0x8000, 0xFF7F}) out.push_back(cat({static_cast<uint8_t>(0x70 + r)}, be(d, 2)));
    for (uint64_t d : {0x00008000ull, 0x7FFFFFFFull, 0x80000000ull, 0xFFFF7FFFull})
      out.push_back(cat({static_cast<uint8_t>(0x80 + r)}, be(d, 4)));
    for (uint64_t d : {0x80000000ull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFF7FFFFFFFull})
      out.push_back(cat({static_cast<uint8_t>(0x90 + r)}, be(d, 8)));
  }
  for (int r : {0, 3, 13}) {
    for (uint64_t x : {0x10, 0x27, 0x28, 0xF1, 0xEF}) out.push_back(cat({static_cast<uint8_t>(0xA0 + r)}, be(x, 1)));
    for (uint64_t x : {0x20A4, 0x27FF, 0x2800, 0xF008, 0x0FF7})
      out.push_back(cat({static_cast<uint8_t>(0xB0 + r)}, be(x, 2)));
    for (uint64_t x : {0x10000800ull, 0x17FFFFFFull, 0x18000000ull, 0xFFFFF7FFull})
      out.push_back(cat({static_cast<uint8_t>(0xC0 + r)}, be(x, 4)));
    for (uint64_t x : {0x1000000008000000ull, 0x17FFFFFFFFFFFFFFull, 0x1800000000000000ull, 0xFFFFFFFFF7FFFFFFull})
      out.push_back(cat({static_cast<uint8_t>(0xD0 + r)}, be(x, 8)));
  }
  for (uint64_t a : {0x00, 0xFF}) out.push_back(cat({0xAE}, be(a, 1)));
  for (uint64_t a : {0x00, 0x80}) out.push_back(cat({0xAF}, be(a, 1)));
  for (uint8_t m : {0xBE, 0xBF})
    for (uint64_t a : {0x0100, 0xFFFF}) out.push_back(cat({m}, be(a, 2)));
  for (uint8_t m : {0xCE, 0xCF})
    for (uint64_t a : {0x00010000ull, 0xFFFFFFFFull}) out.push_back(cat({m}, be(a, 4)));
  for (uint8_t m : {0xDE, 0xDF})
    for (uint64_t a : {0x100000000ull, 0xFFFFFFFFFFFFFFFFull}) out.push_back(cat({m}, be(a, 8)));
  return out;
}

bool isSetcc(const cpu68_OpcodeInfo& row) { return row.Encoder == cpu68_Encoder::ConditionDestination; }

// The samples of field i of a row.
std::vector<Bytes> fieldSamples(const cpu68_OpcodeInfo& row, int i) {
  const cpu68_OperandInfo& op = row.Operands[i];
  std::vector<Bytes> out;
  switch (op.Field) {
    case cpu68_Field::Source:
      return operandSamples(ACCESS_SOURCE, op.Size, row.SrAllowed, false);
    case cpu68_Field::Destination: {
      out = operandSamples(ACCESS_DESTINATION, op.Size, row.SrAllowed, false);
      // SETcc stores a byte into R0..RD or memory only; the assembler refuses the rest.
      if (isSetcc(row))
        std::erase_if(out, [](const Bytes& b) { return b[0] == 0x1E || b[0] == 0x5F || (b[0] & 0xF0) == 0xE0; });
      return out;
    }
    case cpu68_Field::OptionalDestination:
      return operandSamples(ACCESS_DESTINATION, op.Size, row.SrAllowed, true);
    case cpu68_Field::Control:
      return operandSamples(ACCESS_ADDRESS, op.Size, row.SrAllowed, false);
    case cpu68_Field::RegisterList: {
      // A byte or word load of SP or PC is refused by the assembler.
      const bool narrowLoad = row.Operands[0].Field == cpu68_Field::Control && op.Size < SIZE_L;
      for (uint64_t m : {0x0000, 0x0001, 0x4003, 0x3FFF, 0xFFFF, 0x8000, 0x2000})
        if (!(narrowLoad && (m & 0xC000))) out.push_back(be(m, 2));
      return out;
    }
    case cpu68_Field::FPRegisterList:
      for (uint64_t m : {0x0000, 0x0001, 0xC003, 0xFFFF}) out.push_back(be(m, 2));
      return out;
    case cpu68_Field::Condition:
      for (int c = 0; c < 16; ++c) out.push_back({static_cast<uint8_t>(c)});
      return out;
    case cpu68_Field::CounterCondition:
      for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 16; ++c) out.push_back({static_cast<uint8_t>(r << 4 | c)});
      return out;
    case cpu68_Field::Displacement: {
      const int n = cpu68_SizeBytes(op.Size);
      const uint64_t top = uint64_t{1} << (8 * n - 1);
      const bool counter = row.Operands[0].Field == cpu68_Field::CounterCondition;
      for (uint64_t d : {uint64_t{0}, top - 1, top, 2 * top - 3}) {
        if (n == 1 && d == 0xFD && !counter) continue;  // a Bcc.B to itself prints as WAIT
        out.push_back(be(d, n));
      }
      return out;
    }
    case cpu68_Field::TrapNumber:
      for (int t = 0; t < 16; ++t) out.push_back({static_cast<uint8_t>(t)});
      return out;
    case cpu68_Field::CopCommand:
      for (int c : {0x00, 0x02, 0x40, 0x9E, 0x9F, 0xFF}) out.push_back({static_cast<uint8_t>(c)});
      return out;
    case cpu68_Field::Constant16:
      for (uint64_t v : {0x0000, 0x1234, 0xFFFF}) out.push_back(be(v, 2));
      return out;
    case cpu68_Field::LinkRegisters:
      for (int b : {0x00, 0x55, 0xD0, 0xE5, 0xED, 0x0D}) out.push_back({static_cast<uint8_t>(b)});
      return out;
    default:
      return out;
  }
}

// What stands in a field while another one varies.
Bytes fieldDefault(const cpu68_OpcodeInfo& row, int i) {
  const cpu68_OperandInfo& op = row.Operands[i];
  switch (op.Field) {
    case cpu68_Field::Source: return {0x11};
    case cpu68_Field::Destination: return {0x12};
    case cpu68_Field::OptionalDestination: return {0x14};
    case cpu68_Field::Control: return {0x23};
    case cpu68_Field::RegisterList:
    case cpu68_Field::FPRegisterList: return {0x00, 0x03};
    case cpu68_Field::Condition: return {0x04};
    case cpu68_Field::CounterCondition: return {0x35};
    case cpu68_Field::Displacement: return be(0x10, cpu68_SizeBytes(op.Size));
    case cpu68_Field::TrapNumber: return {0x05};
    case cpu68_Field::CopCommand: return {0x02};
    case cpu68_Field::Constant16: return {0x12, 0x34};
    case cpu68_Field::LinkRegisters: return {0xE5};
    default: return {};
  }
}

Bytes commandBytes(const cpu68_OpcodeInfo& row) {
  if (row.Command < 0x100) return {static_cast<uint8_t>(row.Command)};
  return {0x01, static_cast<uint8_t>(row.Command & 0xFF)};
}

// The COP operand shows the command's name after the number; that part is a
// comment for the reader and not typed back.
std::string typedForm(const std::string& text) {
  if (text.rfind("COP", 0) == 0) {
    const size_t name = text.find(" (");
    if (name != std::string::npos) return text.substr(0, name);
  }
  return text;
}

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

// Calls run(bytes) for every case: each command with each sample of each
// field while the other fields keep their defaults. The log is captured
// afresh for every row, so it stays small.
template <class Run>
void forEachCase(Run run) {
  for (const cpu68_OpcodeInfo& row : cpu68_OpcodeMap) {
    if (row.Presence != cpu68_Presence::Instruction && row.Presence != cpu68_Presence::NoHandler) continue;
    if (row.Mnemonic[0] == 0) continue;  // the prefix of the extended commands
    log_capture_end();
    log_capture_begin();
    int rowCases = 0;
    auto one = [&](const Bytes& bytes) {
      ++rowCases;
      run(bytes);
    };
    if (row.OperandCount == 0) one(commandBytes(row));
    for (int i = 0; i < row.OperandCount; ++i) {
      for (const Bytes& sample : fieldSamples(row, i)) {
        Bytes bytes = commandBytes(row);
        for (int j = 0; j < row.OperandCount; ++j) bytes = cat(bytes, j == i ? sample : fieldDefault(row, j));
        one(bytes);
      }
    }
    EXPECT_GT(rowCases, 0) << "command " << row.Command << " " << row.Mnemonic;
  }
}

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
