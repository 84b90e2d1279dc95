// One COP command with guest-chosen registers and memory: the first byte is
// the command, the next 32 bytes R0 to R3, the rest is placed at $0 (the
// parameter block) and again at $200 (the line buffer), where a second "$"
// becomes a blank.
#include <cstring>
#include <utility>

#include "cpu/core0.h"
#include "cpu/cpu.h"
#include "fuzz_machine.h"
#include "memory/mmu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + 32) return -1;
  fuzz_FreshMachine(true);
  for (int r = 0; r < 4; ++r) {
    uint64_t v;
    std::memcpy(&v, data + 1 + 8 * r, 8);
    cpu68_SetRegister(0, REG_R0 + r, static_cast<int64_t>(v));
  }
  for (size_t k = 33; k < size && k - 33 < 0x100; ++k) mmu_SetByte(int64_t(k - 33), data[k], true);
  // As in the monitor target, one instruction-set listing ("$") a line: it
  // reads only the opcode map and takes milliseconds.
  bool listed = false;
  for (size_t k = 33; k < size; ++k) {
    uint8_t c = data[k];
    if (c == '$' && std::exchange(listed, true)) c = ' ';
    mmu_SetByte(0x200 + int64_t(k - 33), c, true);
  }
  const uint8_t cop[] = {0x01, 0x01, data[0], 0x01, 0x02};  // COP n, STOP
  for (int k = 0; k < 5; ++k) mmu_SetByte(0x1000 + k, cop[k], true);
  cpu68_SetRegister(0, REG_SP, 0x8000);
  cpu68_SetRegister(0, REG_SR, SR_S | SR_R);
  cpu68_SetRegister(0, REG_PC, 0x1000);
  cpu68_SetRegister(0, REG_INSTRUCTION, 0x1000);
  cpu68_SetRegister(0, REG_OPERAND, 0x01);
  cpu68_SetRegister(0, REG_PC, 0x1002);
  fuzz_Arm(20);
  cpu68_HandlerTable[0][0x01]();
  fuzz_Disarm();
  return 0;
}
