// A program file as the loader reads it: raw bytes or BinHex text, loaded at
// the file's own start (BinHex) or $1000 (raw), as a double-click does.
#include "fuzz_machine.h"
#include "monitor/program_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_InitMachine();
  cpu_LoadProgramBytes("fuzz.obj", std::vector<uint8_t>(data, data + size), -1);
  return 0;
}
