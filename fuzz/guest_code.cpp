// Random guest code on core 0 of a fresh machine: the bytes at $1000, every
// vector pointing at a STOP, supervisor mode, at most kSteps instructions.
// The coprocessor is installed, so COP reaches the host services too.
#include "cpu/core0.h"
#include "cpu/cpu.h"
#include "fuzz_machine.h"
#include "memory/mmu.h"

namespace {

constexpr int64_t kCode = 0x1000;
constexpr int64_t kHandler = 0x9000;
constexpr int kSteps = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7000) return -1;  // code beyond the handler would overwrite it
  fuzz_FreshMachine(true);
  for (int64_t v = CPU68_VECTOR_INTERRUPTS; v < 0x10000; v += 8) mmu_SetExtended(v, kHandler, true);
  mmu_SetByte(kHandler, 0x01, true);  // STOP
  mmu_SetByte(kHandler + 1, 0x02, true);
  for (size_t k = 0; k < size; ++k) mmu_SetByte(kCode + int64_t(k), data[k], true);
  cpu68_SetRegister(0, REG_SP, 0x8000);
  cpu68_SetRegister(0, REG_SSP, 0x8000);
  cpu68_SetRegister(0, REG_USP, 0x7000);
  cpu68_SetRegister(0, REG_PC, kCode);
  // R set as in a run: a monitor line from guest code then cannot start a
  // second run, and STOP ends this one.
  cpu68_SetRegister(0, REG_SR, SR_S | SR_R);
  fuzz_Arm(20);
  for (int n = 0; n < kSteps && (cpu68_GetRegister(0, REG_SR) & SR_R); ++n) {
    int64_t pc = cpu68_GetRegister(0, REG_PC);
    cpu68_SetRegister(0, REG_INSTRUCTION, pc);
    int64_t word = cpu68_FetchInstruction(pc, cpu68_GetRegister(0, REG_SR) & SR_S);
    cpu68_SetRegister(0, REG_OPERAND, word & 0xFF);
    cpu68_SetRegister(0, REG_PC, pc + 2);
    if (word >= 0) {
      cpu68_HandlerTable[0][word >> 8]();
    } else {
      cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, 0);
    }
    cpu68_CloseWindow();
  }
  fuzz_Disarm();
  return 0;
}
