// Guest memory: one flat virtual address space translated through a single
// page table into five physical regions, and the eight access routines that
// every fetch, operand, monitor command and host service goes through.
//
// The success path of every access is inline: one page-table load, one lookup
// in a small route table keyed by the entry's low byte (rights and region in
// one step), one bound comparison and the byte moves. Everything rare
// (range errors and their log line, unmapped pages, missing rights, the
// hardware windows, regions not yet allocated) goes to the exact out-of-line
// routine in mmu.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "memory/memory_state.h"

// Region codes carried in bits 2..0 of a page-table entry.
enum : int { MMU_NONE = 0, MMU_CPU = 1, MMU_TERMINAL = 2, MMU_ROM = 3, MMU_PAGETABLE = 4, MMU_IO = 5 };

constexpr int64_t MMU_CPU_SIZE = 0x4000000;            // 64 MB
constexpr int64_t MMU_TERMINAL_SIZE = 0x100000F;       // 16 MB + 15; accesses reach the first 16 MB
constexpr int64_t MMU_ROM_SIZE = 0x1000000;            // 16 MB
constexpr int64_t MMU_PAGETABLE_ENTRIES = 0x4000000;   // only the first 2^24 are ever indexed
constexpr int64_t MMU_PAGETABLE_WINDOW = 0x40000;      // bytes visible through the page-table window
constexpr int64_t MMU_IO_SIZE = 0x80000;               // eight slots of 64 KB

// The regions, the page table, its geometry and mmu_Generation are in
// memory/memory_state.h.

// Every change that can alter a translation ends here.
inline void mmu_TranslationsChanged() { mmu_Generation.fetch_add(MMU_GENERATION_STEP, std::memory_order_release); }

// Writes one page-table entry where every translation sees it at once.
void mmu_SetPageEntry(uint64_t index, uint32_t entry);

// One page-table entry, whole: another thread may write it while a core
// translates through it. Relaxed atomics are plain moves on x86.
inline uint32_t mmu_PageEntry(uint64_t index) {
  return std::atomic_ref<uint32_t>(mmu_PageTable[index]).load(std::memory_order_relaxed);
}

bool mmu_Init(uint8_t cpu, int64_t pageBits);
bool mmu_AllocateHardware(int64_t index, int64_t size, int64_t start);

// Allocates t_memory (every byte 0xFF) the first time; returns it.
uint8_t* mmu_CreateTerminalMemory();

// Back to the state before start-up: the regions refilled with 0xFF, the page
// table cleared, the page size 16 bits and the region starts 0. For tests.
void mmu_Reset();

struct mmu_Extended {
  uint64_t Value;
  int64_t Status;  // 0, -1 or -2
};

// The route tables (mmu_Routes, mmu_ByteReadRoute, mmu_ReadRoute,
// mmu_WriteRoute, mmu_FetchRoute) are in memory/memory_state.h.

// Watching: while reads (writes) are watched, every data read (write) of
// stored memory leaves the fast path for the general routines, which tell
// mmu_WatchHook of each access they complete; with neither, nothing is paid.
// Instruction fetches through core 0's window are not data reads. Called
// while the cores are stopped.
void mmu_SetWatching(bool reads, bool writes);

// The general routines: exact behaviour for every case, log lines included.
int64_t mmu_ReadSlow(int64_t address, bool supervisor, int size);
mmu_Extended mmu_GetExtendedSlow(int64_t address, bool supervisor);
int64_t mmu_WriteSlow(int64_t address, uint64_t value, bool supervisor, int size);

namespace mmu_detail {

inline uint64_t load_be(const uint8_t* p, int n) {
  switch (n) {
    case 1: return p[0];
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return __builtin_bswap16(v); }
    case 4: { uint32_t v; std::memcpy(&v, p, 4); return __builtin_bswap32(v); }
    default: { uint64_t v; std::memcpy(&v, p, 8); return __builtin_bswap64(v); }
  }
}

inline void store_be(uint8_t* p, uint64_t value, int n) {
  switch (n) {
    case 1: p[0] = static_cast<uint8_t>(value); break;
    case 2: { uint16_t v = __builtin_bswap16(static_cast<uint16_t>(value)); std::memcpy(p, &v, 2); break; }
    case 4: { uint32_t v = __builtin_bswap32(static_cast<uint32_t>(value)); std::memcpy(p, &v, 4); break; }
    default: { uint64_t v = __builtin_bswap64(value); std::memcpy(p, &v, 8); break; }
  }
}

// The translation every fast access makes: N bytes at address through the
// table's route, and (for the instruction window) an offset in the page
// that the first byte must not pass.
template <int N>
inline bool route_within(const mmu_Routes& table, int64_t address, bool supervisor, uint64_t last_offset,
                         uint8_t*& where) {
  if (static_cast<uint64_t>(address) > static_cast<uint64_t>(mmu_topVM)) [[unlikely]]
    return false;
  uint32_t entry = mmu_PageEntry(static_cast<uint64_t>(address) >> mmu_PageBits);
  uint64_t offset = static_cast<uint64_t>(address) & mmu_PageMask;
  uint64_t physical = offset | (static_cast<uint64_t>(entry >> 8) << mmu_PageBits);
  const unsigned low = entry & 0xFF;
  if (physical + N > table.Limit[supervisor][low] || offset > last_offset) [[unlikely]]
    return false;
  where = table.Base[supervisor][low] + physical;
  return true;
}

template <int N>
inline bool route(const mmu_Routes& table, int64_t address, bool supervisor, uint8_t*& where) {
  return route_within<N>(table, address, supervisor, ~uint64_t{0}, where);
}

// The host address of Span bytes from address when all of them lie in one
// page of readable stored memory, checked as mmu_GetByte would check each
// of them; false sends the caller to the access routines.
template <int Span>
inline bool route_span(int64_t address, bool supervisor, uint8_t*& where) {
  return route_within<Span>(mmu_FetchRoute, address, supervisor, mmu_PageMask - (Span - 1), where);
}

// The addresses [first, first + last] of address's page from which Span
// bytes translate as address's do through table (same entry, inside the page
// and the region's bound), and the host address of first; false when
// address's own Span bytes do not. The entry is read once, so that a
// concurrent write gives either the old answer or the new one.
template <int Span>
inline bool page_range(const mmu_Routes& table, int64_t address, bool supervisor, uint64_t& first, uint64_t& last,
                       const uint8_t*& host) {
  if (static_cast<uint64_t>(address) > static_cast<uint64_t>(mmu_topVM)) return false;
  const uint32_t entry = mmu_PageEntry(static_cast<uint64_t>(address) >> mmu_PageBits);
  const uint64_t page_physical = static_cast<uint64_t>(entry >> 8) << mmu_PageBits;
  const uint64_t offset = static_cast<uint64_t>(address) & mmu_PageMask;
  const unsigned low = entry & 0xFF;
  const uint64_t limit = table.Limit[supervisor][low];
  if (page_physical + offset + Span > limit || offset > mmu_PageMask - (Span - 1)) return false;
  const uint64_t in_bound = limit - Span - page_physical;
  last = in_bound < mmu_PageMask - (Span - 1) ? in_bound : mmu_PageMask - (Span - 1);
  first = static_cast<uint64_t>(address) - offset;
  host = table.Base[supervisor][low] + page_physical;
  return true;
}

// The instruction addresses [First, First + Span] whose Span-byte window
// translates as address's does, and the host address of First.
template <int Span>
inline bool span_range(int64_t address, bool supervisor, uint64_t& first, uint64_t& span, const uint8_t*& host) {
  return page_range<Span>(mmu_FetchRoute, address, supervisor, first, span, host);
}

// The access routines of N bytes (reads of 1, 2 and 4; writes of all four).
template <int N>
inline int64_t read(int64_t address, bool supervisor) {
  uint8_t* p;
  if (route<N>(N == 1 ? mmu_ByteReadRoute : mmu_ReadRoute, address, supervisor, p)) [[likely]]
    return static_cast<int64_t>(load_be(p, N));
  return mmu_ReadSlow(address, supervisor, N);
}

template <int N>
inline int64_t write(int64_t address, uint64_t value, bool supervisor) {
  uint8_t* p;
  if (route<N>(mmu_WriteRoute, address, supervisor, p)) [[likely]] {
    store_be(p, value, N);
    return 0;
  }
  return mmu_WriteSlow(address, value, supervisor, N);
}

}  // namespace mmu_detail

inline int64_t mmu_GetByte(int64_t address, bool supervisor) { return mmu_detail::read<1>(address, supervisor); }
inline int64_t mmu_GetWord(int64_t address, bool supervisor) { return mmu_detail::read<2>(address, supervisor); }
inline int64_t mmu_GetLong(int64_t address, bool supervisor) { return mmu_detail::read<4>(address, supervisor); }

inline mmu_Extended mmu_GetExtended(int64_t address, bool supervisor) {
  uint8_t* p;
  if (mmu_detail::route<8>(mmu_ReadRoute, address, supervisor, p)) [[likely]]
    return {mmu_detail::load_be(p, 8), 0};
  return mmu_GetExtendedSlow(address, supervisor);
}

inline int64_t mmu_SetByte(int64_t address, uint64_t value, bool supervisor) {
  return mmu_detail::write<1>(address, value, supervisor);
}
inline int64_t mmu_SetWord(int64_t address, uint64_t value, bool supervisor) {
  return mmu_detail::write<2>(address, value, supervisor);
}
inline int64_t mmu_SetLong(int64_t address, uint64_t value, bool supervisor) {
  return mmu_detail::write<4>(address, value, supervisor);
}
inline int64_t mmu_SetExtended(int64_t address, uint64_t value, bool supervisor) {
  return mmu_detail::write<8>(address, value, supervisor);
}
