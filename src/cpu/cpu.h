// The processor: handler tables, the run loop, exceptions and the table fill
// of core 0.
//
// Each core is a register file (cpu/registers.h) and a table of 512 handlers.
// Only core 0's table holds instructions; the other cores keep the default
// handler, which raises Illegal Instruction on that core. Handlers therefore
// execute on core 0 and read and write core 0's register file.
//
// How to add an instruction family
// --------------------------------
// 1. The command numbers, mnemonics and operand fields are already in the
//    opcode map (cpu/opcode_map.h); do not add a second table.
// 2. Write the family in one file, src/cpu/instructions/<family>.cpp (the
//    build picks it up). Its handlers take no arguments: PC points past the
//    instruction word, REG_OPERAND holds the operand byte (for extended
//    commands the second command byte; read the first EA byte at PC with
//    cpu68_FetchByte and store it in REG_OPERAND before decoding).
// 3. Decode every operand with cpu68_DecodeEA / cpu68_DecodeNext
//    (cpu/operands.h), in stream order, all of them even when one failed;
//    store results with the sized writers (cpu/results.h); pass any negative
//    status to cpu68_Exception and return. Four sizes share one template body.
//    Read the whole instruction before writing memory or SR: its bytes come
//    from the window its fetch opened (cpu/core0.h).
// 4. Offer each mnemonic's handlers as a binding (cpu/bindings.h), e.g.
//    `const cpu68_Binding cpu68_BindMulu{"MULU", CPU68_SIZED(op_mulu)};`,
//    declare it in cpu/bindings.h and name it in the mnemonic's rows of the
//    opcode map. The table fill copies the handler of every Filled row from
//    its binding; a Filled row without one raises Illegal Instruction, and
//    the opcode-map test lists those rows. A family not written yet has a
//    file that offers nothing: replace that file.
// 5. Speed only where a loop needs it: a fast path may only read (through
//    core 0's data buffers, cpu/core0.h) until it knows it can finish, and
//    hands anything unusual to the exact routine before changing any state (see
//    cpu/binary.h, which does this for MOVE, ADD, SUB, CMP, AND, OR, EOR).
//
// Headers: cpu/handlers.h (include this), cpu/core0.h (registers, sized
// memory access, instruction-stream reads), cpu/operands.h (decoder and
// location numbers), cpu/results.h (writers, flags, conditions, stack).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "cpu/bindings.h"
#include "cpu/cpu_state.h"
#include "cpu/opcode_map.h"
#include "events/pending.h"
#include "cpu/registers.h"

// Every entry of every core to its core's default handler (Illegal Instruction).
void cpu68_ResetTables();
// The fill of core 0's table (done by start-up once per initialisation):
// default entries first, then the handler the binding of every row the opcode
// map marks Filled gives it, and the explicit Illegal Instruction routine
// where it marks ExplicitIllegal or no binding serves the row.
void cpu68_InitCore0Table();

// Runs the core until R (SR bit 25) is found clear after an instruction;
// returns the number of instructions executed, or -1 for a core outside 0..3.
int64_t cpu68_Run(int64_t core = 0);
// Core 0's run as cpu68_Run's, ended also after most instructions (for the
// tests that hold the run loops against each other).
int64_t cpu68_RunFor(int64_t most);
// Clears R (and bit 63) in SR of one core, or of cores 0 to 3.
void cpu68_StopCore(int core);
void cpu68_StopAllCores();

// Takes exception n on the core (or logs it as masked): see exception.cpp.
void cpu68_Exception(int64_t number, int core = 0);
// Core 0's reset: SR := supervisor with R kept, PC from the reset vector.
void cpu68_Reset();

// Vector addresses.
constexpr int64_t CPU68_VECTOR_INTERRUPTS = 0xFE00;
constexpr int64_t CPU68_VECTOR_TRAPS = 0xFF00;
constexpr int64_t CPU68_VECTOR_ADDRESS_ERROR = 0xFF80;
constexpr int64_t CPU68_VECTOR_HARDWARE = 0xFFF0;
constexpr int64_t CPU68_VECTOR_RESET = 0xFFF8;

// Exception numbers (also the CPU's error numbers).
enum : int64_t {
  CPU68_ADDRESS_ERROR = -1,
  CPU68_PRIVILEGE_VIOLATION = -2,
  CPU68_ILLEGAL_INSTRUCTION = -3,
  CPU68_DIVISION_BY_ZERO = -4,
  CPU68_MMU_EXCEPTION = -5,
  CPU68_GPU_EXCEPTION = -6,
};

// The routine for numbers without an instruction on core 0 (raises -3).
void cpu68_IllegalInstruction();
// Whether a core's entry still holds that core's default handler.
bool cpu68_IsDefaultHandler(int core, int command);

// For tests: register files and tables back to their first state (the
// statistics are kept, as over a reset; cpu68_ClearStatistics clears them).
void cpu68_ResetForTests();

// The host's menu and mouse events queued since the last instruction, served
// between two instructions by the event hook (events/pending.h). One load of the
// pending bits per instruction; the hook runs only when a flag is set.
void cpu68_ServePendingEvents(bool debug = false);
inline void cpu68_ServeEvents() {
  if (cpu68_PendingBits.load(std::memory_order_relaxed) & (CPU68_PENDING_MENU | CPU68_PENDING_MOUSE)) [[unlikely]]
    cpu68_ServePendingEvents();
}
// The addresses where the debugger may have a breakpoint, as bits of a hash
// (the debugger fills it and sets CPU68_PENDING_BREAKPOINTS while any is
// set), so that a run loop asks the debugger only at such an address.
constexpr int CPU68_BREAK_FILTER_BITS = 4096;
inline std::atomic<uint64_t> cpu68_BreakFilter[CPU68_BREAK_FILTER_BITS / 64] = {};
inline unsigned cpu68_BreakFilterBit(int64_t address) {
  const uint64_t a = static_cast<uint64_t>(address);
  return static_cast<unsigned>((a ^ (a >> 12) ^ (a >> 24)) & (CPU68_BREAK_FILTER_BITS - 1));
}
// Moves on after every change of the filter, so that an answer read from it
// can be kept until then (release by the writer, acquire by the reader).
inline std::atomic<uint32_t> cpu68_BreakFilterVersion{1};
inline bool cpu68_MayBreakAt(int64_t address) {
  const unsigned bit = cpu68_BreakFilterBit(address);
  return cpu68_BreakFilter[bit / 64].load(std::memory_order_relaxed) >> (bit % 64) & 1;
}

// A run, trace or call of core 0 begins: a Stop from before it is over
// (it cleared the running flag, which the loop sets again).
inline void cpu68_ForgetStop() {
  cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~CPU68_PENDING_STOP), std::memory_order_relaxed);
}

// The pending bits a core's loop serves between two instructions: core 0
// also the debugger's and a Stop's.
constexpr uint8_t cpu68_PendingBetween(int core) {
  return CPU68_PENDING_MENU | CPU68_PENDING_MOUSE |
         (core == 0 ? CPU68_PENDING_DEBUG | CPU68_PENDING_BREAKPOINTS | CPU68_PENDING_STOP : 0);
}

// The same between two instructions of a run, trace or call loop: core 0
// also looks for the debugger's bits in the same load, so that nothing is
// paid while no breakpoint, step or limit is set; with breakpoints alone the
// debugger is called only at a PC the filter lets through.
template <int Core>
inline void cpu68_ServeEventsBetween() {
  constexpr uint8_t mask = cpu68_PendingBetween(Core);
  const uint8_t bits = cpu68_PendingBits.load(std::memory_order_relaxed) & mask;
  if (bits) [[unlikely]] {
    if (Core == 0 && bits == CPU68_PENDING_BREAKPOINTS && !cpu68_MayBreakAt(cpu68_Load(0, REG_PC))) return;
    cpu68_ServePendingEvents(Core == 0);
  }
}

// The debugger's routines (debugger/), installed by it: the hook after each
// of core 0's instructions while CPU68_PENDING_DEBUG is set (with
// CPU68_PENDING_BREAKPOINTS alone, after those the filter lets through), and the one told
// of every exception taken (not masked) on any core, before its frame is made.
inline std::atomic<void (*)()> cpu68_DebugHook{nullptr};
inline std::atomic<void (*)(int64_t number, int core, int64_t address)> cpu68_ExceptionHook{nullptr};
// The name of exception n as the log writes it ("Address Error", "TRAP #3").
std::string cpu68_ExceptionName(int64_t n, int64_t sr = 0);
