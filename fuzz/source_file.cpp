// A source file for qv64 asm (with a second file it may include), then the
// listing, the symbol file and the monitor lines made of what it assembled.
#include <string>

#include "fuzz_machine.h"
#include "sourceasm/sasm_output.h"
#include "sourceasm/sasm_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_FreshMachine();
  sasm_Options options;
  options.Source = "main.s";
  options.Memory["main.s"] = std::string(reinterpret_cast<const char*>(data), size);
  options.Memory["inc.s"] = "included EQU 5\n DC.B included\n";
  const sasm_Result result = sasm_Assemble(options);
  if (result.Ok) {
    sasm_ListingText(result);
    sasm_SymbolText(result);
    sasm_MonitorText(result);
  }
  return 0;
}
