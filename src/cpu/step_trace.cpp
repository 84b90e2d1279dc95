/*
 * Drives core 0 through its handler table from the calling thread, one instruction at a time or
 * until a subroutine returns. Every path fetches first, which records the instruction's address
 * and low byte in the register file, then moves the PC past the word and only then calls the
 * handler. Trace and call are one loop compiled twice, so they count, serve events and stop alike
 * and differ only in the log. Each public routine closes core 0's instruction window at its end,
 * as the run loops do.
 */
#include "cpu/step_trace.h"

#include <string>

#include "cpu/core0.h"
#include "cpu/cpu.h"
#include "memory/mmu.h"
#include "utilities/hex.h"
#include "utilities/log.h"

namespace {

int64_t load(int index) { return cpu68_Load(0, index); }
void store(int index, int64_t value) { cpu68_Store(0, index, value); }

// Element 35 := PC, the instruction word at PC (negative on a memory error),
// element 37 := its low byte.
int64_t fetch_word() {
  int64_t pc = load(REG_PC);
  store(REG_INSTRUCTION, pc);
  int64_t word = cpu68_FetchInstruction(pc, (load(REG_SR) & SR_S) != 0);
  store(REG_OPERAND, word & 0xFF);
  return word;
}

std::string instruction_bytes(int64_t word) { return hexstring2(word >> 8) + " " + hexstring2(word & 0xFF); }

// The loop shared by trace and call; Trace adds one log line per instruction.
template <bool Trace>
int64_t controlled_run() {
  const char* const routine = Trace ? "cpu68_Trace" : "cpu68_Call";
  logline(routine, "_Core00 started");
  // Level 1 stands for the routine being called: a nested JSR makes it 2 and its RTS brings it
  // back to 1, so the routine's own RTS reaches 0 and ends the loop.
  store(REG_LEVEL, 1);
  store(REG_EXCEPTION, 0);
  // This comes before R is set, because a stop request still pending would clear R again after the
  // first instruction.
  cpu68_ForgetStop();
  store(REG_SR, load(REG_SR) | SR_R);

  int64_t count = 0;
  for (;;) {
    int64_t word = fetch_word();
    if constexpr (Trace) {
      logline(routine, "PC = " + hexstring16(load(REG_PC)) + ", Instruction = " + instruction_bytes(word) +
                           ", JSR/RTS Level = " + std::to_string(load(REG_LEVEL)) +
                           ", SR = " + hexstring16(load(REG_SR)));
    }
    // The handler must find the PC already past the word, since a branch overwrites it.
    store(REG_PC, load(REG_PC) + 2);
    if (word >= 0) {
      cpu68_Count(static_cast<int>(word >> 8));
      cpu68_HandlerTable[0][word >> 8]();
    } else {
      cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, 0);
    }
    cpu68_ServeEventsBetween<0>();
    ++count;
    if (!(load(REG_SR) & SR_R) || load(REG_LEVEL) < 1) break;
    if (load(REG_EXCEPTION) != 0) {
      logline(routine, "_Core00 stopped on exception");
      return count;
    }
  }
  if (load(REG_LEVEL) == 0) {
    logline(routine, "_Core00 stopped on RTS");
  } else if (!(load(REG_SR) & SR_R)) {
    logline(routine, "_Core00 stopped on Running-Flag cleared");
  } else if (load(REG_EXCEPTION) != 0) {
    logline(routine, "_Core00 stopped on exception");
  }
  return count;
}

}  // namespace

void cpu68_Step() {
  store(REG_EXCEPTION, 0);
  int64_t word = fetch_word();
  logline("cpu68_Step", "_Core00 PC = " + hexstring16(load(REG_PC)) + ", Instruction = " + instruction_bytes(word));
  store(REG_PC, load(REG_PC) + 2);
  if (word >= 0) {
    cpu68_HandlerTable[0][word >> 8]();
  } else {
    // Unlike the loops, a step reports the unreadable address itself.
    cpu68_Exception(CPU68_ADDRESS_ERROR, 0);
  }
  cpu68_CloseWindow();
}

int64_t cpu68_Trace() {
  int64_t count = controlled_run<true>();
  cpu68_CloseWindow();
  return count;
}

int64_t cpu68_Call() {
  int64_t count = controlled_run<false>();
  cpu68_CloseWindow();
  return count;
}

int64_t cpu68_TraceCore(int64_t core) { return core >= 0 && core < CPU68_CORES ? cpu68_Trace() : -1; }
int64_t cpu68_CallCore(int64_t core) { return core >= 0 && core < CPU68_CORES ? cpu68_Call() : -1; }
