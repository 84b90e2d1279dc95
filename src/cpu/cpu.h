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
// 4. Give the family an install routine that puts its handlers into the
//    table, e.g. `CPU68_FOUR_SIZES(table, 0x17, op_mulu);` or
//    `table[0x188] = op_fpadd;`, declare it below and call it from
//    cpu68_InitCore0Table (table.cpp). The opcode map, not the family,
//    decides which numbers are instructions: entries it does not mark
//    Filled keep Illegal Instruction whatever a family installs, and Filled
//    entries no family installs raise Illegal Instruction. A family not
//    written yet has a file whose install routine installs nothing: replace
//    that file.
// 5. Speed only where a loop needs it: a fast path may only read (through
//    mmu_detail::route) until it knows it can finish, and hands anything
//    unusual to the exact routine before changing any state (see
//    cpu/binary.h, which does this for MOVE, ADD, SUB, CMP, AND, OR, EOR).
//
// Headers: cpu/handlers.h (include this), cpu/core0.h (registers, sized
// memory access, instruction-stream reads), cpu/operands.h (decoder and
// location numbers), cpu/results.h (writers, flags, conditions, stack).
#pragma once

#include <cstdint>

#include "cpu/opcode_map.h"
#include "cpu/registers.h"
#include "terminal/events.h"

using cpu68_Handler = void (*)();

extern cpu68_Handler cpu68_HandlerTable[CPU68_CORES][CPU68_COMMANDS];

// Every entry of every core to its core's default handler (Illegal Instruction).
void cpu68_ResetTables();
// The fill of core 0's table (done by start-up once per initialisation):
// default entries first, then the handlers of every instruction the opcode
// map marks Filled, and the explicit Illegal Instruction routine where it
// marks ExplicitIllegal.
void cpu68_InitCore0Table();

// Runs the core until R (SR bit 25) is found clear after an instruction;
// returns the number of instructions executed, or -1 for a core outside 0..3.
int64_t cpu68_Run(int64_t core = 0);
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

// Install routines of the instruction families (src/cpu/instructions/).
void cpu68_InstallControl(cpu68_Handler* table);
void cpu68_InstallMove(cpu68_Handler* table);
void cpu68_InstallArithmetic(cpu68_Handler* table);
void cpu68_InstallLogic(cpu68_Handler* table);
void cpu68_InstallBranch(cpu68_Handler* table);
void cpu68_InstallSubroutine(cpu68_Handler* table);
void cpu68_InstallMoveMultiple(cpu68_Handler* table);
void cpu68_InstallExceptionInstructions(cpu68_Handler* table);
void cpu68_InstallCoprocessor(cpu68_Handler* table);
void cpu68_InstallMulDiv(cpu68_Handler* table);
void cpu68_InstallShift(cpu68_Handler* table);
void cpu68_InstallBit(cpu68_Handler* table);
void cpu68_InstallFloatingPoint(cpu68_Handler* table);
void cpu68_InstallBlock(cpu68_Handler* table);
void cpu68_InstallMemoryManager(cpu68_Handler* table);
void cpu68_InstallClock(cpu68_Handler* table);
void cpu68_InstallGraphics(cpu68_Handler* table);
void cpu68_InstallMultiCore(cpu68_Handler* table);

// For tests: register files and tables back to their first state (the
// statistics are kept, as over a reset; cpu68_ClearStatistics clears them).
void cpu68_ResetForTests();

// The host's menu and mouse events queued since the last instruction, served
// between two instructions. One load of the pending bits per instruction; the
// queues are touched only when a flag is set.
void cpu68_ServePendingEvents();
inline void cpu68_ServeEvents() {
  if (t_PendingBits.load(std::memory_order_relaxed) & (T_PENDING_MENU | T_PENDING_MOUSE)) [[unlikely]]
    cpu68_ServePendingEvents();
}
