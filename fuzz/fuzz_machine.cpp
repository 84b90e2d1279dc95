#include "fuzz_machine.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "coprocessor/commands.h"
#include "coprocessor/names.h"
#include "cpu/cpu.h"
#include "host/headless/headless.h"
#include "host/standard_output.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"
#include "printer/printer.h"
#include "terminal/events.h"
#include "utilities/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// 0 when disarmed, else the deadline in steady-clock nanoseconds.
std::atomic<int64_t> deadline{0};

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void watchdog() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    int64_t d = deadline.load(std::memory_order_relaxed);
    if (d != 0 && now_ns() > d) {
      cpu68_StopAllCores();
      cpu_MonitorRequestStop();
    }
  }
}

HeadlessHost& headless() {
  static HeadlessHost host;
  return host;
}

}  // namespace

void fuzz_InitMachine() {
  static bool done = false;
  if (done) return;
  done = true;
  log_silence();
  mmu_Reset();
  mmu_Init(6, 16);
  std::thread(watchdog).detach();
}

void fuzz_FreshMachine(bool coprocessor) {
  fuzz_InitMachine();
  std::memset(cpu_memory, 0xFF, 1 << 20);
  cpu68_ResetForTests();
  t_ResetEvents();
  cpu_MonitorReset();
  cpu68_AssemblerStateReset();
  cpu68_DisasmReset();
  cop_ResetCoprocessor();
  // A long output is cut by a Stop, as the user would cut it.
  static size_t written = 0;
  written = 0;
  cpu_MonitorSetSink([](const std::vector<uint8_t>& bytes) {
    written += bytes.size();
    if (written > fuzz_OutputBudget) cpu_MonitorRequestStop();
  });
  cpu_MonitorSetPrinter([](const std::string&) {});
  if (coprocessor) {
    host_Install(&headless());
    headless().SetPasteboardText("");
    host_SetStandardOutput([](std::string_view) {});
    p_ResetPrinter();
    cpu68_InitCoprocessor();
  } else {
    cpu68_NameCoprocessorCommands();
  }
}

void fuzz_Arm(int budget_ms) {
  deadline.store(now_ns() + int64_t{budget_ms} * 1000000, std::memory_order_relaxed);
}

void fuzz_Disarm() { deadline.store(0, std::memory_order_relaxed); }
