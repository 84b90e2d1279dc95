// A run of file commands (COP $80 to $9F) in the sandbox folder, with "text"
// open for writing as file 1. The first byte k says how many of the next bytes
// go to $8000 (length-prefixed names and strings); then each record of 25
// bytes is a command (taken modulo 32 from $80) and the parameter block's
// bytes $00 to $17 (handle and count bytes, 64-bit big-endian addresses).
// The names "\4text", "\7rom.obj" and "\3sub" wait at $7F00, $7F10, $7F20.
#include "coprocessor/commands.h"
#include "cpu/cpu.h"
#include "filesystem/services.h"
#include "fuzz_machine.h"
#include "memory/mmu.h"

namespace {

void put_string(int64_t at, std::string_view s) {
  mmu_SetByte(at, s.size(), true);
  for (char c : s) mmu_SetByte(++at, static_cast<uint8_t>(c), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return -1;
  fuzz_FreshMachine(true);
  put_string(0x7F00, "text");
  put_string(0x7F10, "rom.obj");
  put_string(0x7F20, "sub");
  const size_t strings = std::min<size_t>(data[0], size - 1);
  for (size_t k = 0; k < strings; ++k) mmu_SetByte(0x8000 + int64_t(k), data[1 + k], true);
  FSOpen(1, 1, 0x7F00);

  fuzz_Arm(20);
  for (size_t at = 1 + strings; at + 25 <= size; at += 25) {
    const uint8_t* r = data + at;
    for (int k = 0; k < 24; ++k) mmu_SetByte(k, r[1 + k], true);
    mmu_SetByte(0x1000, 0x80 + r[0] % 32, true);
    cpu68_SetRegister(0, REG_PC, 0x1000);
    cpu68_SetRegister(0, REG_SR, SR_S | SR_R);
    cpu68_Coprocessor(0);
  }
  fuzz_Disarm();
  return 0;
}
