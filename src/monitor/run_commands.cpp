// Ctrl-E, Ctrl-F, Ctrl-G, "G", "S", "T", Ctrl-K and Ctrl-P: show a core's
// registers, start guest code on it, and choose the guest's slots.
#include <chrono>
#include <string>

#include "cpu/core_threads.h"
#include "cpu/registers.h"
#include "cpu/step_trace.h"
#include "memory/mmu.h"
#include "monitor/links.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"
#include "utilities/hex.h"
#include "utilities/numbers.h"

namespace {

cpu_MonitorPrinterRoutine printer;

// The core a register command names: n when typed, else the interpreter's core.
bool chosen_core(int& core) {
  int64_t c = cpu_MonitorHasParam1 ? cpu_MonitorParam1 : cpu_MonitorCore;
  if (c < 0 || c > 3) {
    cpu_MonitorError("Illegal CPU core");
    return false;
  }
  core = static_cast<int>(c);
  return true;
}

// Where the guest finds the monitor window's cursor when it starts.
void note_cursor() {
  mmu_SetByte(0x24, static_cast<uint64_t>(cpu_MonitorCursorColumn() - 1), true);
  mmu_SetByte(0x25, static_cast<uint64_t>(cpu_MonitorCursorLine() - 1), true);
}

bool running(int core) { return (cpu68_GetRegister(core, REG_SR) & SR_R) != 0; }

// A Stop ends the line's guest code for good: a later G, Ctrl-G or T of the
// line starts none. (A Stop clears the running flag while a guest's line may
// still be working, so "running" alone would let such a line start code again.)
bool stopped() {
  if (!cpu_MonitorStopRequested()) return false;
  cpu_MonitorResetNumber();
  return true;
}

int64_t micros_now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// G and T start code as JSR would: the return address on the stack is the
// started address itself, so the code's final RTS ends the call with PC
// showing the routine again and SP where it was. Where the stack cannot take
// the address, the code starts without it.
struct ReturnAddress {
  bool Pushed = false;
  int64_t SP = 0;
  int64_t SR = 0;
};

ReturnAddress push_return_address(int64_t a) {
  ReturnAddress r;
  r.SP = cpu68_GetRegister(0, REG_SP);
  r.SR = cpu68_GetRegister(0, REG_SR);
  if (mmu_SetExtended(r.SP - 8, static_cast<uint64_t>(a), (r.SR & SR_S) != 0) == 0) {
    cpu68_SetRegister(0, REG_SP, r.SP - 8);
    r.Pushed = true;
  }
  return r;
}

// Code that stopped without returning (STOP, a cleared running flag) leaves
// the return address unused on top of the stack: it goes again. After an
// exception the frame lies above it, and the stack stays as the CPU left it.
void drop_return_address(const ReturnAddress& r) {
  if (!r.Pushed || cpu68_GetRegister(0, REG_LEVEL) == 0) return;
  if (((cpu68_GetRegister(0, REG_SR) ^ r.SR) & SR_S) != 0) return;
  if (cpu68_GetRegister(0, REG_SP) == r.SP - 8) cpu68_SetRegister(0, REG_SP, r.SP);
}

void print_statistics(int64_t count, int64_t micros) {
  std::string line = cpu_RunStatistics(count, micros);
  if (printer) {
    printer(line);
  } else {
    cpu_MonitorPutByte(13);
    cpu_MonitorPut(line);
  }
}

// Ctrl-G and "G": start at n (or PC), or hand the address to guest code that
// called the monitor while it runs.
void run(bool call) {
  if (stopped()) return;
  int core = cpu_MonitorCore;
  note_cursor();
  int64_t a = cpu_MonitorHasParam1 ? cpu_MonitorParam1 : cpu68_GetRegister(core, REG_PC);
  cpu_MonitorAdr = a;
  if (running(core)) {
    int64_t sr = cpu68_GetRegister(core, REG_SR) & ~SR_V;
    if (mmu_SetExtended(0x38, static_cast<uint64_t>(a), true) == 0) {
      sr |= SR_V;
    } else {
      cpu_MonitorError("Exception while setting procedure-pointer");
    }
    cpu68_SetRegister(core, REG_SR, sr);
    cpu_MonitorResetNumber();
    return;
  }
  cpu68_SetRegister(core, REG_PC, a);
  // A call always runs core 0 (it counts JSR against RTS there).
  ReturnAddress r;
  if (call) r = push_return_address(a);
  int64_t start = micros_now();
  int64_t count = 0;
  cpu_MonitorWithoutSink([&] { count = call ? cpu68_Call() : cpu68_RunCore(core); });
  int64_t spent = micros_now() - start;
  if (call) drop_return_address(r);
  cpu_MonitorDropStops();
  print_statistics(count, spent);
  cpu_MonitorResetNumber();
}

}  // namespace

std::string cpu_RunStatistics(int64_t count, int64_t micros) {
  // A short run can take less than a microsecond by the clock.
  int64_t spent = micros > 0 ? micros : 1;
  double rate = static_cast<double>(count) / static_cast<double>(spent);
  return numbertext(' ', 1, 1, true, rate) + " MIPS, " + decimaltext(count, -1, 0, true) +
         " instructions, " + decimaltext((micros > 0 ? micros : 0) / 1000, -1, 0, true) + " ms.";
}

void cpu_MonitorSetPrinter(cpu_MonitorPrinterRoutine p) { printer = std::move(p); }

void cpu_MonitorShowRegisters() {
  int core;
  if (chosen_core(core)) {
    cpu_MonitorPutByte(13);
    cpu_MonitorPut(cpu_RegisterDisplay(core).Elements);
  }
  cpu_MonitorResetNumber();
}

void cpu_MonitorShowFPRegisters() {
  int core;
  if (chosen_core(core)) {
    cpu_MonitorPutByte(13);
    cpu_MonitorPut(cpu_FPRegisterDisplay(core).Elements);
  }
  cpu_MonitorResetNumber();
}

void cpu_MonitorRunCore() { run(false); }
void cpu_MonitorCall() { run(true); }

void cpu_MonitorStep(bool trace) {
  if (trace && stopped()) return;
  int core = cpu_MonitorCore;
  if (running(core)) {
    cpu_MonitorError(trace ? "Tracing not available while running cpu-code"
                           : "Stepping not available while running cpu-code");
    cpu_MonitorResetNumber();
    return;
  }
  note_cursor();
  int64_t a = cpu_MonitorHasParam1 ? cpu_MonitorParam1 : cpu68_GetRegister(core, REG_PC);
  cpu_MonitorAdr = a;
  cpu68_SetRegister(core, REG_PC, a);
  // Step and trace always act on core 0.
  if (trace) {
    ReturnAddress r = push_return_address(a);
    cpu_MonitorWithoutSink([] { cpu68_Trace(); });
    drop_return_address(r);
  } else {
    cpu68_Step();
  }
  // Where a Stop left the trace is what the user wants to see.
  cpu_MonitorDropStops();
  cpu_MonitorDisasmResult d = cpu_MonitorDisassemble(cpu68_GetRegister(0, REG_PC), cpu_MonitorLineWidth());
  cpu_MonitorPutByte(13);
  cpu_MonitorPut(d.Line.Elements);
  cpu_MonitorPutByte(13);
  cpu_MonitorPut(cpu_RegisterDisplay(0).Elements);
  cpu_MonitorResetNumber();
}

namespace {

// Points the slot vector at address to entry n of the slot table at base.
void select_slot(int64_t vector, int64_t base, const char* error) {
  if (cpu_MonitorHasParam1 && cpu_MonitorParam1 >= 0 && cpu_MonitorParam1 < 8) {
    mmu_SetExtended(vector, static_cast<uint64_t>(base + 4 * cpu_MonitorParam1), true);
  } else {
    cpu_MonitorError(error);
  }
  cpu_MonitorResetNumber();
}

}  // namespace

void cpu_MonitorInputSlot() { select_slot(0x48, 0xF280, "Illegal input slot"); }
void cpu_MonitorOutputSlot() { select_slot(0x40, 0xF200, "Illegal output slot"); }
