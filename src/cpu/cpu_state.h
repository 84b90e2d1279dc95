// The processor's mutable process-wide state.
//
// Owners: core n's register file belongs to the thread running core n (core 0:
// the program thread), but the monitor, core 0's core-control instructions and
// the menu handler read and write whole elements of any file from other
// threads, so every element is an atomic used with relaxed order. The handler
// tables, the statistics, the routine pointers and core 0's fetch window and
// data buffers belong to the program thread (start-up fills the tables before
// any core runs); they are plain. cpu68_CoresAlive is atomic, read by every
// core thread.
// Elsewhere: the pending word and the event hook are events/pending.h's (a unit
// of their own, shared with the event queues); the core threads' claims and
// counters (core_threads.cpp) and the installed clock source
// (instructions/clock.cpp) stay file-local next to their routines.
#pragma once

#include <atomic>
#include <cstdint>

#include "cpu/bindings.h"

constexpr int CPU68_CORES = 4;
constexpr int CPU68_REGISTERS = 40;
constexpr int CPU68_COMMANDS = 512;

using cpu68_Element = std::atomic<int64_t>;

extern cpu68_Element cpu68_RegisterFile[CPU68_CORES][CPU68_REGISTERS];
extern cpu68_Handler cpu68_HandlerTable[CPU68_CORES][CPU68_COMMANDS];
// The run, trace and call loops that count, the listing that reads them and
// the menu item that clears them all run on the program thread (the core
// threads' own loops do not count), so they are plain counters.
extern int64_t cpu68_Statistics[CPU68_COMMANDS];

// Process-wide values of the cores.
extern std::atomic<bool> cpu68_CoresAlive;
extern void (*cpu68_CoprocessorDispatcher)(int core);
extern void (*cpu68_MenuHandler)();

namespace cpu68 {
// One-entry translation buffer for core 0's data (cpu/core0.h): the `starts`
// addresses from first on, in one page, whose accesses of up to 8 bytes the
// page table sends to host + offset; none while starts is 0 (whatever the
// address). Reads are buffered only where bytes and longer reads agree
// (readable stored memory), so that every size may use the same buffer. An
// address outside goes to the access routines, so every answer is the page
// table's own.
struct DataBuffer {
  uint64_t first = 0;
  uint64_t starts = 0;
  const uint8_t* host = nullptr;
};

// Core 0's instruction window (cpu/core0.h): the `starts` instruction
// addresses from first on whose next kWindow bytes lie in one page of readable
// stored memory, as the page table of one generation answered for one
// privilege, and the host address of first.
struct InstructionWindow {
  uint64_t first = 0;
  uint64_t starts = 0;
  const uint8_t* host = nullptr;
  // The generation of the translation with the privilege's SR_S bit in its
  // low half, so that one comparison checks both; bit 0 set while closed.
  // The data buffers belong to the generation in the high half.
  uint64_t key = kClosed;
  static constexpr uint64_t kClosed = 1;
};
}  // namespace cpu68

extern cpu68::DataBuffer cpu68_ReadBuffer[2];   // [supervisor]
extern cpu68::DataBuffer cpu68_WriteBuffer[2];  // [supervisor]
extern cpu68::InstructionWindow cpu68_Window;
