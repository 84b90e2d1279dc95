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

std::string assemble_line(const std::string& input) {
  const Text upper = textcollapse(textupper(Text{{input.begin(), input.end()}}));
  std::string line(upper.Elements.begin(), upper.Elements.end());
  cpu68_Disasm.Hex.clear();
  cpu68_Disasm.Comment.clear();

  const size_t colon = line.find(':');
  if (colon != std::string::npos) {
    cpu_Monitor_SetAdr = static_cast<int64_t>(cpu68_AsmHexValue(line.substr(0, colon)));
    line = cpu68_AsmCollapse(line.substr(colon + 1));
  }
  if (line.empty()) {
    if (cpu_MonitorAsmMode.exchange(false)) {
      mmu_SetByte(cpu_MonitorPromptAddress, cpu_MonitorSavedPrompt, true);
    }
    return "";
  }
  return cpu68_AsmMnemonic(line);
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
