// The executor and the disassembler agree on where an instruction ends: for
// every row of the map and every operand shape (random registers, index bytes
// and extension values), one executed instruction moves PC by exactly the
// length the disassembler shows. A branch may land at its target instead,
// which lies its displacement beyond that end; JSR pushes that end, and TRAP
// puts it into its exception frame.
#include <random>
#include <set>
#include <string>
#include <vector>

#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "cpu/guest.h"
#include "cpu/opcode_map.h"
#include "host/headless/headless.h"
#include "terminal/graphics_unit.h"
#include "terminal/terminal.h"
#include "terminal/window.h"

namespace {

using Bytes = std::vector<int>;

// The mode bytes first..last and the bytes after each; index marks the modes
// whose index byte's low nibble says how many more bytes follow (14: 1, 15: 3).
struct Shape {
  int first, last, extension;
  bool index = false;
};
const Shape kShapes[] = {
    {0x00, 0x0F, 0}, {0x10, 0x1E, 0}, {0x1F, 0x1F, 1}, {0x20, 0x2E, 0}, {0x2F, 0x2F, 2},
    {0x30, 0x3E, 0}, {0x3F, 0x3F, 4}, {0x40, 0x4E, 0}, {0x4F, 0x4F, 8}, {0x50, 0x5D, 0, true},
    {0x5E, 0x5E, 0}, {0x5F, 0x5F, 0}, {0x60, 0x6F, 1}, {0x70, 0x7F, 2}, {0x80, 0x8F, 4},
    {0x90, 0x9F, 8}, {0xA0, 0xAD, 1}, {0xAE, 0xAF, 1}, {0xB0, 0xBD, 2}, {0xBE, 0xBF, 2},
    {0xC0, 0xCD, 4}, {0xCE, 0xCF, 4}, {0xD0, 0xDD, 8}, {0xDE, 0xDF, 8}, {0xE0, 0xEF, 0},
    {0xF0, 0xFF, 0},
};

// Rows left out: their effect is a jump or a change of the whole machine (the
// page table, the other cores, the trap and exception flow), not a next PC.
bool left_out(const cpu68_OpcodeInfo& row) {
  static const std::set<std::string> kFlow = {"JMP",    "RTS",     "RTD",      "RTR",      "STOP",   "RESET",
                                              "RTE",    "COP",     "MMUSET",   "MMUBITS",  "MMUALLOC",
                                              "CORERUN", "CORESTOP", "CORECONT", "SUSPEND"};
  return row.Presence != cpu68_Presence::Instruction || row.Command == CPU68_EXTENDED_PREFIX ||
         kFlow.count(row.Mnemonic) != 0;
}

class InstructionLength : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    cpu68_DisasmReset();
  }

  // n random bytes, their value small (so that addresses built from them
  // mostly stay in memory) except now and then.
  Bytes value_bytes(int n) {
    Bytes b(static_cast<size_t>(n), 0);
    const bool wide = random_() % 4 == 0;
    for (int i = 0; i < n; ++i)
      if (wide || i == n - 1) b[static_cast<size_t>(i)] = static_cast<int>(random_() % 256);
    return b;
  }

  // One operand of the shape with a random mode byte and random bytes after it.
  Bytes operand(const Shape& s) {
    Bytes b{s.first + static_cast<int>(random_() % static_cast<unsigned>(s.last - s.first + 1))};
    int more = s.extension;
    if (s.index) {
      const int x = static_cast<int>(random_() % 256);
      b.push_back(x);
      more = (x & 15) == 14 ? 1 : (x & 15) == 15 ? 3 : 0;
    }
    Bytes v = value_bytes(more);
    b.insert(b.end(), v.begin(), v.end());
    return b;
  }

  // A random value for a field that is not a mode byte.
  Bytes special(const cpu68_OpcodeInfo& row, int i) {
    const cpu68_OperandInfo& op = row.Operands[static_cast<size_t>(i)];
    const int r = static_cast<int>(random_() % 256);
    switch (op.Field) {
      case cpu68_Field::RegisterList: {
        // A load of PC would be a jump.
        const bool load = row.Operands[0].Field != cpu68_Field::RegisterList;
        return {(load ? r & 0x7F : r), static_cast<int>(random_() % 256)};
      }
      case cpu68_Field::FPRegisterList: return {r, static_cast<int>(random_() % 256)};
      case cpu68_Field::Condition: return {r & 15};
      case cpu68_Field::CounterCondition: return {(r % 14) << 4 | (r & 15)};
      case cpu68_Field::Displacement: return value_bytes(cpu68_SizeBytes(op.Size));
      case cpu68_Field::Constant16: return value_bytes(2);
      case cpu68_Field::LinkRegisters: return {(r % 15) << 4 | (r >> 4) % 14};
      default: return {};
    }
  }

  // (R3), or for the graphics unit, whose control operand names one of its
  // registers by its address, register 4.
  static Bytes control_default(const cpu68_OpcodeInfo& row) {
    if (row.Family == cpu68_Family::Graphics) return {0xAE, 0x04};
    return {At(3)};
  }

  static bool mode_field(cpu68_Field f) {
    return f == cpu68_Field::Source || f == cpu68_Field::Destination || f == cpu68_Field::Control ||
           f == cpu68_Field::OptionalDestination;
  }

  // Runs bytes once; returns whether PC (or JSR's pushed address) agreed with
  // the disassembled length, or true when the instruction raised an
  // exception (nothing to compare). compared says whether it did compare.
  ::testing::AssertionResult agrees(const cpu68_OpcodeInfo& row, const Bytes& bytes, bool& compared) {
    SetUp();
    if (row.Family == cpu68_Family::Graphics && !t_Windows[0].Initialized) open_window();
    for (int r = 0; r < 14; ++r) set(REG_R0 + r, kData + 8 * r);
    place(bytes);
    cpu68_Disasm.Adr = static_cast<uint64_t>(kCode);
    cpu68_DisasmInstruction();
    const int64_t length = static_cast<int64_t>(cpu68_Disasm.Adr) - kCode;
    const std::string text = cpu68_Disasm.Text;
    step();
    const int64_t end = kCode + length;
    const std::string mnemonic = row.Mnemonic;
    // The frame: the instruction's address, then the PC to return to.
    compared = mnemonic == "TRAP" && get(REG_PC) == kHandler;
    if (compared) {
      const uint64_t frame = static_cast<uint64_t>(get(REG_SP));
      if (get64(frame) == static_cast<uint64_t>(kCode) && get64(frame + 8) == static_cast<uint64_t>(end))
        return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << text << ": frame PC " << std::hex << get64(frame + 8) << ", length "
                                           << length;
    }
    if (get(REG_EXCEPTION) != 0 || get(REG_PC) == kHandler) return ::testing::AssertionSuccess();
    compared = true;
    if (mnemonic == "JSR") {
      if (static_cast<int64_t>(get64(get(REG_SP))) == end) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << text << ": pushed " << std::hex << get64(get(REG_SP)) << ", length "
                                           << length;
    }
    // LEA into VOID loads PC: a jump.
    if (mnemonic == "LEA" && text.ends_with(",VOID")) {
      compared = false;
      return ::testing::AssertionSuccess();
    }
    const int64_t pc = get(REG_PC);
    if (pc == end) return ::testing::AssertionSuccess();
    if (row.Family == cpu68_Family::Branch && row.Operands[1].Field == cpu68_Field::Displacement) {
      const int n = cpu68_SizeBytes(row.Operands[1].Size);
      uint64_t d = 0;
      for (int k = 0; k < n; ++k) d = d << 8 | static_cast<uint64_t>(byte_at(end - n + k));
      const int shift = 64 - 8 * n;
      const int64_t distance = static_cast<int64_t>(d << shift) >> shift;
      if (pc == end + distance) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << text << ": PC moved by " << pc - kCode << ", length " << length;
  }

  void open_window() {
    host_.SetResourceFolder(QV64_BUILD_RESOURCES);
    host_Install(&host_);
    t_ResetTerminal();
    t_InitWindow(0, 32, 80, 25, 16, "MenloRegular 16x32.font");
    cpu68_InstallGraphicsUnit(&t_GraphicsUnit());
  }

  void TearDown() override {
    cpu68_InstallGraphicsUnit(nullptr);
    t_ResetTerminal();
    host_Install(nullptr);
    Guest::TearDown();
  }

  std::mt19937 random_{24};
  HeadlessHost host_;
};

TEST_F(InstructionLength, PcMovesByTheDisassembledLength) {
  constexpr int kTrials = 3;
  for (const cpu68_OpcodeInfo& row : cpu68_OpcodeMap) {
    if (left_out(row)) continue;
    Bytes command;
    if (row.Command >= 0x100) command.push_back(CPU68_EXTENDED_PREFIX);
    command.push_back(row.Command & 0xFF);
    int compared_cases = 0;
    // Field i takes every shape (or random values) while the others hold a
    // register, (R3) or a random value of their own.
    for (int i = 0; i < std::max<int>(row.OperandCount, 1); ++i) {
      const bool modes = row.OperandCount > 0 && mode_field(row.Operands[static_cast<size_t>(i)].Field);
      const size_t variants = modes ? std::size(kShapes) : 1;
      for (size_t v = 0; v < variants; ++v) {
        for (int t = 0; t < kTrials; ++t) {
          Bytes bytes = command;
          for (int k = 0; k < row.OperandCount; ++k) {
            const cpu68_Field f = row.Operands[static_cast<size_t>(k)].Field;
            Bytes part;
            if (k == i && modes) part = operand(kShapes[v]);
            else if (f == cpu68_Field::Control) part = control_default(row);
            else if (f == cpu68_Field::OptionalDestination) part = {0x1F};
            else if (mode_field(f)) part = {R(1 + k)};
            else part = special(row, k);
            bytes.insert(bytes.end(), part.begin(), part.end());
          }
          bool compared = false;
          EXPECT_TRUE(agrees(row, bytes, compared)) << std::hex << row.Command;
          compared_cases += compared;
        }
      }
    }
    // Each row ran to its end at least once, or the test would prove nothing of it.
    EXPECT_GT(compared_cases, 0) << std::hex << row.Command << " " << row.Mnemonic;
  }
}

}  // namespace
