// What every instruction handler needs on its hot path: core 0's registers,
// the current privilege, reads from the instruction stream, and sized memory
// access. All inline; the register file is a global array, so with the core
// fixed at 0 every register access is a plain load or store at a constant
// address.
#pragma once

#include <cstdint>

#include "cpu/opcode_map.h"
#include "cpu/registers.h"
#include "memory/mmu.h"

// Hot-path helpers must be inlined into the handlers: a call per operand
// costs more than the work it does.
#define CPU68_INLINE inline __attribute__((always_inline))

namespace cpu68 {

inline int64_t reg(int index) { return cpu68_Load(0, index); }
inline void set_reg(int index, int64_t value) { cpu68_Store(0, index, value); }

inline bool supervisor() { return (reg(REG_SR) & SR_S) != 0; }

// Size traits of a size code (0, 64, 128, 192).
template <int Size>
constexpr uint64_t kMask = Size == SIZE_B ? 0xFF : Size == SIZE_W ? 0xFFFF : Size == SIZE_L ? 0xFFFFFFFF : ~uint64_t{0};
template <int Size>
constexpr uint64_t kSign = Size == SIZE_B ? 0x80 : Size == SIZE_W ? 0x8000 : Size == SIZE_L ? 0x80000000 : uint64_t{1} << 63;
template <int Size>
constexpr int kBytes = cpu68_SizeBytes(Size);

inline uint64_t size_mask(int size) {
  return size == SIZE_X ? ~uint64_t{0} : (uint64_t{1} << (8 * cpu68_SizeBytes(size))) - 1;
}
inline uint64_t size_sign(int size) { return uint64_t{1} << (8 * cpu68_SizeBytes(size) - 1); }

// Sign-extends the low Bytes bytes of v.
template <int Bytes>
inline int64_t sign_extend(uint64_t v) {
  if constexpr (Bytes == 8) return static_cast<int64_t>(v);
  constexpr int shift = 64 - 8 * Bytes;
  return static_cast<int64_t>(v << shift) >> shift;
}

// Core 0's translations are kept from instruction to instruction: one for
// its instruction stream (the window below) and one per direction and
// privilege for its data. All of them belong to one generation of the page
// table: every fetch of an instruction compares the generation with the
// window's and drops them all when it moved on, so a page-table or route
// change from any thread reaches the very next instruction. An instruction
// that changes the page table itself drops them on the spot
// (cpu68_CloseWindow). Core 0 only; the other cores ask the page table.

// The buffers themselves (cpu68::DataBuffer, cpu68_ReadBuffer,
// cpu68_WriteBuffer) are in cpu/cpu_state.h.

inline void drop_data_buffers() {
  for (DataBuffer* b : {&cpu68_ReadBuffer[0], &cpu68_ReadBuffer[1], &cpu68_WriteBuffer[0], &cpu68_WriteBuffer[1]})
    *b = DataBuffer{};
}

// The host address of address through b: true and where, or false.
CPU68_INLINE bool buffered(const DataBuffer& b, int64_t address, uint8_t*& where) {
  const uint64_t k = static_cast<uint64_t>(address) - b.first;
  if (k >= b.starts) [[unlikely]]
    return false;
  where = const_cast<uint8_t*>(b.host) + k;
  return true;
}

// Fills b from the page table for address: its host address, or null when
// the access routines must take it. A change of the table while this runs
// moves the generation on, so the next instruction drops what was filled.
template <bool Write>
[[gnu::noinline]] inline uint8_t* refill(DataBuffer& b, int64_t address, bool sup) {
  uint64_t last;
  if (!mmu_detail::page_range<8>(Write ? mmu_WriteRoute : mmu_BufferedReadRoute, address, sup, b.first, last, b.host)) {
    b = DataBuffer{};
    return nullptr;
  }
  b.starts = last + 1;
  return const_cast<uint8_t*>(b.host) + (static_cast<uint64_t>(address) - b.first);
}

// mmu_detail::route of Bytes bytes through core 0's data buffers: the same
// answer and the same host address, the page table asked only on a miss.
template <bool Write, int Bytes>
CPU68_INLINE bool data_route(int64_t address, bool sup, uint8_t*& where) {
  DataBuffer& b = Write ? cpu68_WriteBuffer[sup] : cpu68_ReadBuffer[sup];
  if (buffered(b, address, where)) [[likely]]
    return true;
  if (uint8_t* p = refill<Write>(b, address, sup)) {
    where = p;
    return true;
  }
  const mmu_Routes& table = Write ? mmu_WriteRoute : Bytes == 1 ? mmu_ByteReadRoute : mmu_ReadRoute;
  return mmu_detail::route<Bytes>(table, address, sup, where);
}

// Reads Size at address: true and the zero-extended value (error untouched),
// or false and the memory error (-1, -2).
template <int Size>
CPU68_INLINE bool read_memory(int64_t address, bool sup, uint64_t& value, int64_t& error) {
  constexpr int bytes = cpu68_SizeBytes(Size);
  uint8_t* p;
  if (data_route<false, bytes>(address, sup, p)) [[likely]] {
    value = mmu_detail::load_be(p, bytes);
    return true;
  }
  if constexpr (Size == SIZE_X) {
    mmu_Extended e = mmu_GetExtendedSlow(address, sup);
    value = e.Value;
    error = e.Status;
    return e.Status == 0;
  } else {
    int64_t v = mmu_ReadSlow(address, sup, bytes);
    if (v < 0) [[unlikely]] {
      error = v;
      return false;
    }
    value = static_cast<uint64_t>(v);
    return true;
  }
}

template <int Size>
CPU68_INLINE int64_t write_memory(int64_t address, uint64_t value, bool sup) {
  constexpr int bytes = cpu68_SizeBytes(Size);
  uint8_t* p;
  if (data_route<true, bytes>(address, sup, p)) [[likely]] {
    mmu_detail::store_be(p, value, bytes);
    return 0;
  }
  return mmu_WriteSlow(address, value, sup, bytes);
}

// Runtime-size forms for the general routines.
bool read_memory(int size, int64_t address, bool sup, uint64_t& value, int64_t& error);
int64_t write_memory(int size, int64_t address, uint64_t value, bool sup);

// The instruction window: the `starts` instruction addresses from first on
// whose next kWindow bytes lie in one page of readable stored memory, as the
// page table of one generation answered for one privilege, and the host
// address of first. The fetch of an instruction inside it translates
// nothing; the handler then reads the rest of its instruction from it
// instead of asking the page table for every byte. Handlers read their
// whole instruction before they write memory or change the privilege, so
// the answer holds for all of them. Outside an instruction fetched through
// it, the window is closed (starts 0: no address is inside).
constexpr int64_t kWindow = 16;
// The window itself (cpu68::InstructionWindow, cpu68_Window) is in
// cpu/cpu_state.h.

inline void close_window() {
  cpu68_Window.starts = 0;
  cpu68_Window.key |= InstructionWindow::kClosed;
}

// Whether the window holds Bytes bytes at pc, and where: pc inside the
// window has kWindow bytes behind it.
template <int Bytes>
CPU68_INLINE bool in_window(int64_t pc, const uint8_t*& where) {
  static_assert(Bytes <= kWindow);
  const uint64_t k = static_cast<uint64_t>(pc) - cpu68_Window.first;
  if (k >= cpu68_Window.starts) return false;
  where = cpu68_Window.host + k;
  return true;
}

// The window's translation for pc made again (out of line, so that the
// run loop keeps its registers for the common case). A page table moved on
// since the window's translation drops the data buffers as well.
[[gnu::noinline]] inline bool reopen_window(int64_t pc, int64_t sr) {
  InstructionWindow& w = cpu68_Window;
  const uint64_t generation = mmu_Generation.load(std::memory_order_acquire);
  // The data buffers go with a generation that moved on.
  if ((w.key ^ generation) >= MMU_GENERATION_STEP) drop_data_buffers();
  w.key = generation | InstructionWindow::kClosed;
  uint64_t last;
  if (!mmu_detail::span_range<kWindow>(pc, (sr & SR_S) != 0, w.first, last, w.host)) {
    close_window();
    return false;
  }
  w.starts = last + 1;
  w.key = generation | static_cast<uint32_t>(sr & SR_S);
  return true;
}

// Opens the window on the instruction at pc: true and its host address, or
// false (and the window closed) when the access routines must read it.
CPU68_INLINE bool open_window(int64_t pc, int64_t sr, const uint8_t*& where) {
  InstructionWindow& w = cpu68_Window;
  uint64_t k = static_cast<uint64_t>(pc) - w.first;
  const uint64_t key = mmu_Generation.load(std::memory_order_acquire) | static_cast<uint32_t>(sr & SR_S);
  if (k >= w.starts || key != w.key) [[unlikely]] {
    if (!reopen_window(pc, sr)) return false;
    k = static_cast<uint64_t>(pc) - w.first;
  }
  where = w.host + k;
  return true;
}

// Reads Bytes (1, 2, 4, 8) at PC, big-endian, and advances PC past them,
// also when the read fails. False and the memory error on failure.
template <int Bytes>
CPU68_INLINE bool fetch(bool sup, uint64_t& value, int64_t& error) {
  int64_t pc = reg(REG_PC);
  set_reg(REG_PC, pc + Bytes);
  const uint8_t* p;
  if (in_window<Bytes>(pc, p)) [[likely]] {
    value = mmu_detail::load_be(p, Bytes);
    return true;
  }
  constexpr int size = Bytes == 1 ? SIZE_B : Bytes == 2 ? SIZE_W : Bytes == 4 ? SIZE_L : SIZE_X;
  return read_memory<size>(pc, sup, value, error);
}

// The next byte of the instruction stream, or a negative memory error.
CPU68_INLINE int64_t fetch_byte(bool sup) {
  int64_t pc = reg(REG_PC);
  set_reg(REG_PC, pc + 1);
  const uint8_t* p;
  if (in_window<1>(pc, p)) [[likely]]
    return *p;
  return mmu_GetByte(pc, sup);
}

}  // namespace cpu68

// The next byte at PC (PC advances by 1), or a negative memory error; for
// handlers of extended commands and families outside the core.
inline int64_t cpu68_FetchByte(bool supervisor) { return cpu68::fetch_byte(supervisor); }
// Core 0's instruction word at pc (or a negative memory error), with the
// window opened on it when it can be: for the step, trace and call loops
// (the run loop opens the window itself); cpu68_CloseWindow when they end.
inline int64_t cpu68_FetchInstruction(int64_t pc, bool supervisor) {
  const uint8_t* p;
  if (cpu68::open_window(pc, supervisor ? int64_t{SR_S} : int64_t{0}, p)) [[likely]]
    return int64_t{p[0]} << 8 | p[1];
  return mmu_GetWord(pc, supervisor);
}
// Also forgets the data translations, so that nothing outlives the loop that
// made it; an instruction that changes the page table calls it too.
inline void cpu68_CloseWindow() {
  cpu68::close_window();
  cpu68::drop_data_buffers();
}
