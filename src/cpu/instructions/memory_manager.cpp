// MMUSET, MMUGET, MMUBITS, MMUALLOC and MMUINFO: the guest's front ends of
// the memory manager. Supervisor mode only; a failed check is an MMU
// Exception. Every operand is read before the page table changes, so the
// instruction's own bytes are translated under one table; core 0's kept
// translations go as soon as it changed.
#include <string>

#include "cpu/handlers.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

constexpr int64_t kTableEntries = 0x1000000;

bool valid_page(int64_t page) { return page >= 0 && page < kTableEntries; }

void op_mmuset() {
  Operand<SIZE_L, ACCESS_SOURCE> entry;
  Operand<SIZE_L, ACCESS_ADDRESS> page;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(supervisor(), entry, page)) return;
  if (!valid_page(page.Location)) return raise(CPU68_MMU_EXCEPTION);
  // Through the memory layer, so that the open translations of every core see it.
  mmu_SetPageEntry(static_cast<uint64_t>(page.Location), static_cast<uint32_t>(entry.Value));
  cpu68_CloseWindow();
}

void op_mmuget() {
  bool sup = supervisor();
  Operand<SIZE_L, ACCESS_ADDRESS> page;
  Operand<SIZE_L, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(sup, page, dst)) return;
  if (!valid_page(page.Location)) return raise(CPU68_MMU_EXCEPTION);
  raise(write_nz<SIZE_L>(mmu_PageEntry(static_cast<uint64_t>(page.Location)), dst.Location, sup));
}

void op_mmubits() {
  Operand<SIZE_B, ACCESS_SOURCE> bits;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(supervisor(), bits)) return;
  const int64_t n = static_cast<int64_t>(bits.Value & 0xFF);
  if (n < 8 || n > 32) return raise(CPU68_MMU_EXCEPTION);
  const bool made = mmu_Init(6, n);
  cpu68_CloseWindow();
  if (!made) raise(CPU68_MMU_EXCEPTION);
}

// The whole mapping must lie inside the virtual space of the current page
// size; a fixed upper bound on the start would suit one page size only.
bool mapping_fits(int64_t start, uint64_t size) {
  if (start < 0x10000 || start > mmu_topVM) return false;
  return size == 0 || size - 1 <= static_cast<uint64_t>(mmu_topVM - start);
}

void op_mmualloc() {
  Operand<SIZE_B, ACCESS_SOURCE> region;
  Operand<SIZE_L, ACCESS_SOURCE> size;
  Operand<SIZE_X, ACCESS_ADDRESS> start;
  if (!open_operands<FirstEA::AtPC, Privilege::Supervisor>(supervisor(), region, size, start)) return;
  const uint64_t bytes = size.Value & 0xFFFFFFFF;
  if (!mapping_fits(start.Location, bytes)) return raise(CPU68_MMU_EXCEPTION);
  const bool made =
      mmu_AllocateHardware(static_cast<int64_t>(region.Value & 0xFF), static_cast<int64_t>(bytes), start.Location);
  cpu68_CloseWindow();
  if (!made) raise(CPU68_MMU_EXCEPTION);
}

void op_mmuinfo() {
  bool sup = supervisor();
  if (!sup) return raise(CPU68_PRIVILEGE_VIOLATION);
  cpu68_EA index = decode_first_extended(SIZE_X, ACCESS_SOURCE, sup);
  cpu68_EA dst = decode_next<SIZE_X, ACCESS_DESTINATION>(sup);
  const int64_t error = first_error(index, dst);
  logline("cpu68_CMD00_114", "Source = " + std::to_string(static_cast<int64_t>(index.Value)) +
                                 ", DestinationAddr = " + std::to_string(dst.Location) +
                                 ", error = " + std::to_string(error));
  if (error != 0) return raise(error);
  int64_t value;
  switch (index.Value) {
    case 0: value = mmu_PageBits; break;
    case 1: value = 0; break;
    case 2: value = mmu_TMemoryStart; break;
    case 3: value = mmu_RomStart; break;
    case 4: value = mmu_MmuStart; break;
    case 5: value = mmu_IoStart; break;
    default: return raise(CPU68_MMU_EXCEPTION);
  }
  raise(write_nz<SIZE_X>(static_cast<uint64_t>(value), dst.Location, sup));
}

}  // namespace

const cpu68_Binding cpu68_BindMmuset{"MMUSET", {op_mmuset}};
const cpu68_Binding cpu68_BindMmuget{"MMUGET", {op_mmuget}};
const cpu68_Binding cpu68_BindMmubits{"MMUBITS", {op_mmubits}};
const cpu68_Binding cpu68_BindMmualloc{"MMUALLOC", {op_mmualloc}};
const cpu68_Binding cpu68_BindMmuinfo{"MMUINFO", {op_mmuinfo}};
