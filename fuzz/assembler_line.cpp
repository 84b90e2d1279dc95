// One line typed in assembler mode at $1000, then the disassembly of what it
// stored (both directions of the instruction set).
#include "assembler/assembler.h"
#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_FreshMachine();
  cpu_Monitor_SetAdr = 0x1000;
  Text line{std::vector<uint8_t>(data, data + size)};
  Text message = cpu68_Assemble(line);
  if (message.Elements.empty()) {
    cpu68_Disasm.Adr = static_cast<uint64_t>(cpu_Monitor_SetAdr);
    cpu68_DisasmInstruction();
  }
  return 0;
}
