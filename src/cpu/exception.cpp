#include <string>

#include "cpu/cpu.h"
#include "memory/mmu.h"
#include "utilities/hex.h"
#include "utilities/log.h"

namespace {

struct Kind {
  std::string name;
  int64_t vector;
};

Kind kind_of(int64_t n, int64_t sr) {
  if (n >= 0 && n <= 15) return {"TRAP #" + std::to_string(n), CPU68_VECTOR_TRAPS + 8 * n};
  if (n >= 16 && n <= 47)
    return {"Interrupt #" + std::to_string(n - 16) + ", Mask #" + std::to_string((sr & SR_IM) >> SR_IM_SHIFT),
            CPU68_VECTOR_INTERRUPTS + 8 * (n - 16)};
  switch (n) {
    case -1: return {"Address Error", 0xFF80};
    case -2: return {"Privilege Violation", 0xFF88};
    case -3: return {"Illegal Instruction", 0xFF90};
    case -4: return {"Division By Zero", 0xFF98};
    case -5: return {"MMU Exception", 0xFFA0};
    case -6: return {"GPU Exception", 0xFFA8};
    default: return {"Hardware Exception", CPU68_VECTOR_HARDWARE};
  }
}

}  // namespace

void cpu68_Exception(int64_t n, int core) {
  auto load = [core](int i) { return cpu68_Load(core, i); };
  auto store = [core](int i, int64_t v) { cpu68_Store(core, i, v); };
  const int64_t sr = load(REG_SR);
  const int64_t address = load(REG_INSTRUCTION);

  if (n >= 16 && n <= 47) {
    int64_t mask = (sr & SR_IM) >> SR_IM_SHIFT;
    if (n - 16 < mask) {
      logline("cpu68_Exception", "Interrupt #" + std::to_string(n - 16) + " (masked) at $" + hexstring16(address));
      return;
    }
  } else if (n < 0 && (sr & SR_E)) {
    logline("cpu68_Exception", "Exception #" + std::to_string(-n) + " (masked) at $" + hexstring16(address));
    return;
  }

  store(REG_EXCEPTION, n);
  if (auto hook = cpu68_ExceptionHook.load(std::memory_order_relaxed)) hook(n, core, address);
  const Kind kind = kind_of(n, sr);
  // A double fault, on which real processors of this family halt: the handler
  // address cannot be read, or the handler cannot be fetched and its failed
  // fetch would lead straight back to it. Going on would only repeat the
  // exception forever, so the core stops, before anything else changes when
  // that can be seen from the vector alone.
  auto double_fault = [&](int64_t vector) {
    const mmu_Extended handler = mmu_GetExtended(vector, true);
    const int64_t at = static_cast<int64_t>(handler.Value);
    if (handler.Status == 0 && !(at == address && mmu_GetWord(at, true) < 0)) return false;
    logline("cpu68_Exception", "_Core0" + std::to_string(core) + " double fault (" + kind.name + " at $" +
                                   hexstring16(address) + ", vector = $" + hexstring16(vector) + "), core stopped");
    cpu68_StopCore(core);
    return true;
  };
  if (double_fault(kind.vector)) return;

  const int64_t kept_sp = load(REG_SP);
  const int64_t kept_pc = load(REG_PC);
  if (!(sr & SR_S)) {
    store(REG_USP, kept_sp);
    store(REG_SP, load(REG_SSP));
    // Only S changes: R may be cleared by another thread meanwhile (a stop
    // of this core), and that must not be undone.
    cpu68_RegisterFile[core][REG_SR].fetch_or(SR_S, std::memory_order_relaxed);
    logline("cpu68_Exception", "Switching to supervisor mode.");
  }

  // The frame: SR, SP, PC, instruction address, each 64 bits, always
  // stored with supervisor rights. A failed push is logged; the others are
  // still made and the exception goes to the hardware vector.
  const struct {
    int64_t value;
    const char* what;
  } frame[4] = {{sr, "SR"}, {kept_sp, "SP"}, {kept_pc, "PC"}, {address, "Instruction address"}};
  bool failed = false;
  for (const auto& item : frame) {
    int64_t sp = load(REG_SP) - 8;
    store(REG_SP, sp);
    if (mmu_SetExtended(sp, static_cast<uint64_t>(item.value), true) != 0) {
      logline("cpu68_Exception", std::string(item.what) + " could not be saved on the stack.");
      failed = true;
    }
  }

  int64_t vector = failed ? CPU68_VECTOR_HARDWARE : kind.vector;
  if (failed && double_fault(vector)) return;
  int64_t new_pc = static_cast<int64_t>(mmu_GetExtended(vector, true).Value);
  logline("cpu68_Exception", kind.name + " at $" + hexstring16(address) + ", vector = $" + hexstring16(vector) +
                                 ", PC = $" + hexstring16(kept_pc) + ", new PC = $" + hexstring16(new_pc));
  store(REG_PC, new_pc);
}

std::string cpu68_ExceptionName(int64_t n, int64_t sr) { return kind_of(n, sr).name; }

void cpu68_Reset() {
  int64_t sr = cpu68_Load(0, REG_SR);
  cpu68_Store(0, REG_SR, SR_S | (sr & SR_R));
  cpu68_Store(0, REG_PC, static_cast<int64_t>(mmu_GetExtended(CPU68_VECTOR_RESET, true).Value));
}
