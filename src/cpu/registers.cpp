#include "cpu/registers.h"

#include "cpu/core_threads.h"

namespace {
void no_dispatcher(int) {}
void no_menu_handler() {}
}  // namespace

// Defined here, with the defaults they start from and are reset to.
void (*cpu68_CoprocessorDispatcher)(int core) = no_dispatcher;
void (*cpu68_MenuHandler)() = no_menu_handler;

int64_t cpu68_GetRegister(int64_t core, int64_t index) {
  if (core < 0 || core >= CPU68_CORES || index < 0 || index >= CPU68_REGISTERS) return -1;
  return cpu68_Load(static_cast<int>(core), static_cast<int>(index));
}

void cpu68_SetRegister(int64_t core, int64_t index, int64_t value) {
  if (core < 0 || core >= CPU68_CORES || index < 0 || index >= CPU68_REGISTERS) return;
  cpu68_Store(static_cast<int>(core), static_cast<int>(index), value);
  // Cores 1 to 3 wait asleep on their threads for R.
  if (index == REG_SR && core > 0 && (value & SR_R)) cpu68_WakeCoreThreads();
}

void cpu68_ClearStatistics() {
  for (auto& counter : cpu68_Statistics) counter = 0;
}

void cpu68_ResetRegisters() {
  for (auto& file : cpu68_RegisterFile)
    for (auto& element : file) element.store(0, std::memory_order_relaxed);
  cpu68_CoprocessorDispatcher = no_dispatcher;
  cpu68_MenuHandler = no_menu_handler;
}
