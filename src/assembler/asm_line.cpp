// Line preparation of the assembler: case, blanks, the address prefix and
// the end of assembler mode.
#include <exception>
#include <string>

#include "assembler/asm_messages.h"
#include "assembler/asm_mnemonics.h"
#include "assembler/asm_operand.h"
#include "assembler/assembler.h"
#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "memory/mmu.h"
#include "utilities/log.h"
#include "utilities/textops.h"

namespace {

// The encoders write the command byte before they parse the operands; a line
// they refuse puts back what was there, so a refused line stores nothing.
// The span is more than the longest instruction takes.
class Undo {
 public:
  static constexpr int64_t kSpan = 64;
  explicit Undo(int64_t at) : at_(at) {
    for (int64_t k = 0; k < kSpan; ++k) held_[k] = mmu_GetByte(at_ + k, true);
  }
  ~Undo() {
    if (keep_) return;
    for (int64_t k = 0; k < kSpan; ++k)
      if (held_[k] >= 0) mmu_SetByte(at_ + k, static_cast<uint64_t>(held_[k]), true);
    cpu_Monitor_SetAdr = at_;
  }
  void keep() { keep_ = true; }

 private:
  int64_t at_;
  int64_t held_[kSpan];
  bool keep_ = false;
};

std::string assemble_line(const std::string& input) {
  const Text upper = textcollapse(textupper(Text{{input.begin(), input.end()}}));
  std::string line(upper.Elements.begin(), upper.Elements.end());
  cpu68_Disasm.Hex.clear();
  cpu68_Disasm.Comment.clear();
  cpu68_AsmLongNumber = false;

  const size_t colon = line.find(':');
  if (colon != std::string::npos) {
    const uint64_t address = cpu68_AsmHexValue(line.substr(0, colon));
    if (cpu68_AsmLongNumber) return asm_msg::IllegalConstant;
    cpu_Monitor_SetAdr = static_cast<int64_t>(address);
    line = cpu68_AsmCollapse(line.substr(colon + 1));
  }
  if (line.empty()) {
    if (cpu_MonitorAsmMode.exchange(false)) {
      mmu_SetByte(cpu_MonitorPromptAddress, cpu_MonitorSavedPrompt, true);
    }
    return "";
  }
  Undo undo(cpu_Monitor_SetAdr);
  std::string message = cpu68_AsmMnemonic(line);
  // A number that was too long refuses the line, whatever the parsers made of it.
  if (cpu68_AsmLongNumber) message = asm_msg::IllegalConstant;
  if (message.empty()) undo.keep();
  return message;
}

}  // namespace

std::string cpu68_Assemble(const std::string& input) {
  // A typed line must never end the program: whatever a parser misses on
  // odd operand text becomes an error message for that line.
  try {
    return assemble_line(input);
  } catch (const std::exception& e) {
    logline("cpu68_Assemble", std::string("line refused: ") + e.what());
    return asm_msg::IllegalParameter;
  }
}

Text cpu68_Assemble(const Text& line) {
  const std::string message = cpu68_Assemble(std::string(line.Elements.begin(), line.Elements.end()));
  return Text{{message.begin(), message.end()}};
}
