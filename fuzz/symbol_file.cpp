// A symbol file as the debugger reads it (beside a program file, or named by
// a debugger's launch), then the lookups every view makes of it.
#include <string>

#include "debugger/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!dbg_LoadSymbolText(text, "fuzz.sym").empty()) return 0;
  std::string file;
  int line = 0;
  for (int64_t address : {int64_t{0}, int64_t{0x1000}, int64_t{0x1005}, int64_t{0x10FF}, int64_t{-1}}) {
    dbg_AddressName(address);
    dbg_AddressLine(address, file, line);
  }
  for (const std::string& f : dbg_SymbolFiles())
    for (int n : {0, 1, 12, 14})
      for (int64_t a : dbg_LineAddresses(f, n)) dbg_AddressLine(a - 1, file, line);
  dbg_LineAddresses("hello.s", 14);
  int64_t value = 0;
  dbg_SymbolValue("START.NEXT", value);
  return 0;
}
