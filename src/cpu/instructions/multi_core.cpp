// CORERUN, CORESTOP, CORECONT, CORENUM, CORESR and SUSPEND. The handlers run
// on core 0 only (the other cores' tables hold no instructions), so the
// executing core is always 0.
#include <chrono>
#include <thread>

#include "cpu/core_threads.h"
#include "cpu/handlers.h"
#include "cpu/step_trace.h"

using namespace cpu68;

namespace {

constexpr int64_t kExecutingCore = 0;

// A core number 0..3, or Privilege Violation for anything else.
bool valid_core(uint64_t value) { return value < static_cast<uint64_t>(CPU68_CORES); }

void op_corerun() {
  Operand<SIZE_X, ACCESS_SOURCE> core;
  Operand<SIZE_X, ACCESS_ADDRESS> address;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(supervisor(), core, address)) return;
  if (!valid_core(core.Value)) return raise(CPU68_PRIVILEGE_VIOLATION);
  cpu68_CORERUN(static_cast<int64_t>(core.Value), address.Location);
}

template <void (*Control)(int64_t)>
void op_core_control() {
  Operand<SIZE_B, ACCESS_SOURCE> core;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(supervisor(), core)) return;
  // Immediates come with all their bits; the number is a byte.
  uint64_t n = core.Value & 0xFF;
  if (!valid_core(n)) return raise(CPU68_PRIVILEGE_VIOLATION);
  Control(static_cast<int64_t>(n));
}

void op_corenum() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(sup, dst)) return;
  raise(write_nz<SIZE_X>(kExecutingCore, dst.Location, sup));
}

void op_coresr() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_SOURCE> core;
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(sup, core, dst)) return;
  if (!valid_core(core.Value)) return raise(CPU68_PRIVILEGE_VIOLATION);
  uint64_t sr = static_cast<uint64_t>(cpu68_GetRegister(static_cast<int64_t>(core.Value), REG_SR));
  raise(write_nz<SIZE_X>(sr & ~(uint64_t{0xFFFF} | (uint64_t{1} << 63)), dst.Location, sup));
}

// Waits t nanoseconds or until the core's R is cleared. The menu is served
// meanwhile, so that "Stop" reaches a waiting core, and the thread sleeps
// in steps of at most 1 ms instead of keeping a host core busy.
void op_suspend() {
  Operand<SIZE_X, ACCESS_SOURCE> t;
  if (!open_operands<FirstEA::AtPC>(supervisor(), t)) return;
  const int64_t ns = static_cast<int64_t>(t.Value);
  if (ns < 1) return;
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  for (;;) {
    if (!(reg(REG_SR) & SR_R)) return;
    const int64_t passed = std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - start).count();
    if (passed >= ns) return;
    cpu68_ServeEvents();
    const int64_t left = ns - passed;
    std::this_thread::sleep_for(std::chrono::nanoseconds(left < 1000000 ? left : 1000000));
  }
}

}  // namespace

const cpu68_Binding cpu68_BindCorerun{"CORERUN", {op_corerun}};
const cpu68_Binding cpu68_BindCorestop{"CORESTOP", {op_core_control<cpu68_CORESTOP>}};
const cpu68_Binding cpu68_BindCorecont{"CORECONT", {op_core_control<cpu68_CORECONT>}};
const cpu68_Binding cpu68_BindCorenum{"CORENUM", {op_corenum}};
const cpu68_Binding cpu68_BindCoresr{"CORESR", {op_coresr}};
const cpu68_Binding cpu68_BindSuspend{"SUSPEND", {op_suspend}};
