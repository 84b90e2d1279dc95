// Core state shared by every part of the processor: four register files of 40
// elements, the per-command statistics and the process-wide routine pointers.
//
// Elements are atomics read and written with relaxed order: other threads (the
// monitor, core 0's core-control instructions, the menu handler) read and
// write whole elements, which must never be torn. On the hot path use
// cpu68_Load/cpu68_Store, which compile to plain moves.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int CPU68_CORES = 4;
constexpr int CPU68_REGISTERS = 40;
constexpr int CPU68_COMMANDS = 512;

// Register-file indexes.
enum : int {
  REG_R0 = 0,
  REG_SP = 14,
  REG_PC = 15,
  REG_FP0 = 16,
  REG_SR = 32,
  REG_USP = 33,
  REG_SSP = 34,
  REG_INSTRUCTION = 35,  // address of the instruction being executed
  REG_LEVEL = 36,        // JSR/RTS nesting of a run, trace or call
  REG_OPERAND = 37,      // low byte of the instruction word (second byte of extended commands)
  REG_EXCEPTION = 38,    // number of the last exception taken
  REG_SCRATCH = 39,      // where compare and test instructions drop their result
};

// Status-register bits.
enum : int64_t {
  SR_C = int64_t{1} << 0,
  SR_V = int64_t{1} << 1,
  SR_Z = int64_t{1} << 2,
  SR_N = int64_t{1} << 3,
  SR_E = int64_t{1} << 24,  // exceptions with negative numbers are masked
  SR_R = int64_t{1} << 25,  // running
  SR_IM_SHIFT = 26,         // interrupt mask, bits 26..30
  SR_IM = int64_t{31} << 26,
  SR_S = int64_t{1} << 31,  // supervisor
};

using cpu68_Element = std::atomic<int64_t>;

extern cpu68_Element cpu68_RegisterFile[CPU68_CORES][CPU68_REGISTERS];
// The statistics belong to the program thread: the run, trace and call loops
// that count, the listing that reads them and the menu item that clears them
// all run there (the core threads' own loops do not count), so they are
// plain counters.
extern int64_t cpu68_Statistics[CPU68_COMMANDS];

// Process-wide values of the cores.
extern std::atomic<bool> cpu68_CoresAlive;
extern void (*cpu68_CoprocessorDispatcher)(int core);
extern void (*cpu68_MenuHandler)();

inline int64_t cpu68_Load(int core, int index) {
  return cpu68_RegisterFile[core][index].load(std::memory_order_relaxed);
}
inline void cpu68_Store(int core, int index, int64_t value) {
  cpu68_RegisterFile[core][index].store(value, std::memory_order_relaxed);
}

// -1 for a core outside 0..3 or an index outside 0..39.
int64_t cpu68_GetRegister(int64_t core, int64_t index);
// Nothing for a core outside 0..3 or an index outside 0..39.
void cpu68_SetRegister(int64_t core, int64_t index, int64_t value);

// Counts one fetched instruction.
inline void cpu68_Count(size_t command) { ++cpu68_Statistics[command]; }

void cpu68_ClearStatistics();
// All four register files to zero, the routine pointers to their defaults.
// The statistics are left alone (only the menu item clears them).
void cpu68_ResetRegisters();
