// TRAP, STOP, RESET and RTE (ILLEGAL has no handler: the default raises it).
#include <string>

#include "cpu/handlers.h"
#include "utilities/hex.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

// The number is a byte after the command, so the PC saved in the frame already lies behind it. The
// limit of 15 matters because cpu68_Exception takes 16 to 47 as interrupts.
void op_trap() {
  int64_t t = fetch_byte(supervisor());
  if (t < 0) return raise(t);
  if (t > 15) return raise(CPU68_ILLEGAL_INSTRUCTION);
  logline("cpu68_CMD00_100", "TRAP #" + std::to_string(t));
  cpu68_Exception(t, 0);
}

void op_stop() {
  // PC has already advanced past the two command bytes, hence the 2 taken off for the address.
  logline("cpu68_CMD00_102", "_Core00 STOP at $" + hexstring16(reg(REG_PC) - 2));
  if (!supervisor()) {
    logline("cpu68_CMD00_102", "_Core00 not in supervisor mode");
    return raise(CPU68_PRIVILEGE_VIOLATION);
  }
  set_reg(REG_SR, reg(REG_SR) & ~(SR_R | static_cast<int64_t>(uint64_t{1} << 63)));
  logline("cpu68_CMD00_102", "_Core00 stopped");
}

void op_reset() {
  if (!supervisor()) return raise(CPU68_PRIVILEGE_VIOLATION);
  cpu68_Reset();
}

// RTE pops the frame that cpu68_Exception pushed: instruction address
// (skipped), PC, SP, SR.
void op_rte() {
  if (!supervisor()) return raise(CPU68_PRIVILEGE_VIOLATION);
  set_reg(REG_SP, reg(REG_SP) + 8);
  uint64_t values[3];
  for (uint64_t& value : values)
    if (int64_t e = cpu68_Pop(value)) return raise(e);
  // SP now lies just past the frame. It must be kept before the saved SP replaces it, because an
  // exception from user mode takes its stack from SSP.
  set_reg(REG_SSP, reg(REG_SP));
  set_reg(REG_PC, static_cast<int64_t>(values[0]));
  set_reg(REG_SP, static_cast<int64_t>(values[1]));
  // The whole saved SR returns, S included, so this is where the core may go back to user mode.
  set_reg(REG_SR, static_cast<int64_t>(values[2]));
  logline("RTE", "PC = " + hexstring16(static_cast<int64_t>(values[0])) + ", SP = " +
                     hexstring16(static_cast<int64_t>(values[1])) + ", SR = " +
                     hexstring16(static_cast<int64_t>(values[2])));
}

}  // namespace

const cpu68_Binding cpu68_BindTrap{"TRAP", {op_trap}};
const cpu68_Binding cpu68_BindStop{"STOP", {op_stop}};
const cpu68_Binding cpu68_BindReset{"RESET", {op_reset}};
const cpu68_Binding cpu68_BindRte{"RTE", {op_rte}};
