// Guest memory's mutable process-wide state: the regions, the page table and
// its geometry, the routes the inline access routines take, and the I/O
// slots' handlers.
//
// Owners: the program thread sets everything up (mmu_Init, the terminal's
// memory initialisation, the slot handlers) before the cores run; after that
// the regions, the page-table entries and the routes are shared by every
// thread without locks. Entries are read and written whole through atomic_ref
// (mmu_PageEntry, mmu_SetPageEntry), and every change that can alter a
// translation bumps mmu_Generation (release), which the translation buffers
// load with acquire. The geometry and the I/O access record are plain: only
// start-up and the program thread change the one, and the thread reading the
// I/O region fills the other while it runs the slot's handler.
// File-local in mmu.cpp: the once flags that allocate the regions.
#pragma once

#include <atomic>
#include <cstdint>

// Physical regions; allocated once, never moved. cpu_memory and rom_memory
// exist from the first access or mmu_Init on; t_memory from
// mmu_CreateTerminalMemory (the terminal's memory initialisation).
extern uint8_t* cpu_memory;
extern uint8_t* t_memory;
extern uint8_t* rom_memory;
extern uint32_t* mmu_PageTable;

extern int64_t mmu_PageBits;
extern uint64_t mmu_PageMask;
extern int64_t mmu_topVM;
extern int64_t mmu_TMemoryStart;
extern int64_t mmu_RomStart;
extern int64_t mmu_MmuStart;
extern int64_t mmu_IoStart;

// Bumped (release) by every change that can alter a translation: a page-table
// entry, the page size, the routes of a region. A reader that loads it with
// acquire and finds it unchanged may keep what it translated before. It
// moves in steps of 2^32, so its low 32 bits stay zero: a reader may keep
// bits of its own there and compare both with one comparison.
constexpr uint64_t MMU_GENERATION_STEP = uint64_t{1} << 32;
inline std::atomic<uint64_t> mmu_Generation{0};

// Where an access may go, by the privilege and the entry's low byte: the
// region's host base and the bound that physical offset + size must not
// exceed. A Limit of 0 sends every access to the general routine. Bases and
// limits are kept apart so that both are one scaled index away.
struct mmu_Routes {
  uint8_t* Base[2][256];   // [supervisor][entry & 0xFF]
  uint64_t Limit[2][256];
};
extern mmu_Routes mmu_ByteReadRoute;
extern mmu_Routes mmu_ReadRoute;
extern mmu_Routes mmu_WriteRoute;
// Instruction bytes: readable stored memory whose bytes and words read
// alike (region codes 1 to 3), so that one translation serves every byte of
// an instruction.
extern mmu_Routes mmu_FetchRoute;
// Core 0's buffered data reads: mmu_FetchRoute's answer, except while reads
// are watched (mmu_SetWatching), when every data read takes the general
// routine.
extern mmu_Routes mmu_BufferedReadRoute;

// Told of every access the general routines complete while watching is on
// (mmu_SetWatching): address, size in bytes, whether it wrote, the value
// before and after (equal for a read). Installed by the debugger.
using mmu_WatchRoutine = void (*)(int64_t address, int size, bool write, uint64_t before, uint64_t after);
inline std::atomic<mmu_WatchRoutine> mmu_WatchHook{nullptr};

// The I/O region's eight slots: the handler routines that answer a slot's
// bytes, and the byte being read or written while a handler runs.
using mmu_SlotHandler = void (*)();
extern mmu_SlotHandler mmu_IoReadHandlers[8];
extern mmu_SlotHandler mmu_IoWriteHandlers[8];
struct mmu_IoAccess {
  int64_t Address = 0;  // offset within the slot of the byte being read
  int64_t Data = 0;     // what the handler leaves for the read
};
extern mmu_IoAccess mmu_Io;
