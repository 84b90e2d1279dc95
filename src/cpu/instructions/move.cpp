// MOVE, CLR, TST, EXG, SWAP, BSWAP, the sign extensions and TAS.
#include <string>

#include "cpu/binary.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

// MOVE reads its destination too (access kind destination), so an
// unreadable destination fails with its memory error.
struct Move {
  static constexpr bool kVC = false;
  static constexpr bool kWrites = true;
  static constexpr int kDestAccess = ACCESS_DESTINATION;

  template <int Size>
  static CPU68_INLINE uint64_t apply(uint64_t, uint64_t s, int64_t, bool&, bool&) {
    return s;
  }
};

template <int Size>
void op_move() { binary_handler<Size, Move>(); }

template <int Size>
void op_clr() {
  bool sup = supervisor();
  cpu68_EA dst = decode<Size, ACCESS_DESTINATION>(operand_byte(), sup);
  if constexpr (Size == SIZE_X) {
    if (dst.Error != 0) {
      logline("cpu68_CMD00_C8", "destination = Error = " + std::to_string(dst.Error) +
                                    ", address = " + std::to_string(dst.Location));
      return raise(dst.Error);
    }
    int64_t status = write_nz<Size>(0, dst.Location, sup);
    if (status != 0) logline("cpu68_CMD00_C8", "err = " + std::to_string(status));
    return raise(status);
  } else {
    if (dst.Error != 0) return raise(dst.Error);
    raise(write_nz<Size>(0, dst.Location, sup));
  }
}

template <int Size>
void op_tst() {
  bool sup = supervisor();
  cpu68_EA src = decode<Size, ACCESS_SOURCE>(operand_byte(), sup);
  if (src.Error != 0) return raise(src.Error);
  raise(write_nz<Size>(src.Value, CPU68_LOC_SCRATCH, sup));
}

// EXG writes the first operand's value to the second's location, then the
// second's to the first's. A failed write leaves both operands as they were
// (a failed first write ends the instruction; a failed second one puts the
// second operand back), so no value is lost. SR comes back afterwards (EXG
// changes no flags) unless SR was exchanged itself: restoring it would undo
// the exchange and, after a switch to user mode, leave supervisor mode on the
// user stack.
template <int Size>
void op_exg() {
  bool sup = supervisor();
  unsigned first_ea = operand_byte();
  cpu68_EA a = decode<Size, ACCESS_DESTINATION>(first_ea, sup);
  cpu68_EA b = decode_next<Size, ACCESS_DESTINATION>(sup);
  if (int64_t e = first_error(a, b)) return raise(e);
  const int64_t sr = reg(REG_SR), sp = reg(REG_SP), usp = reg(REG_USP), ssp = reg(REG_SSP);
  if (int64_t e = write_nz<Size>(a.Value, b.Location, sup)) return raise(e);
  if (int64_t e = write_nz<Size>(b.Value, a.Location, sup)) {
    if (b.Location == CPU68_LOC_SR) {  // SR and the stacks exactly as they were
      set_reg(REG_SP, sp);
      set_reg(REG_USP, usp);
      set_reg(REG_SSP, ssp);
    } else {
      write_nz<Size>(b.Value, b.Location, sup);
    }
    set_reg(REG_SR, sr);
    return raise(e);
  }
  if (a.Location != CPU68_LOC_SR && b.Location != CPU68_LOC_SR) set_reg(REG_SR, sr);
}

template <int Size>
uint64_t swapped(uint64_t v) {
  if constexpr (Size == SIZE_B) return ((v & 0x0F) << 4) | ((v >> 4) & 0x0F);
  if constexpr (Size == SIZE_W) return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF);
  if constexpr (Size == SIZE_L) return ((v & 0xFFFF) << 16) | ((v >> 16) & 0xFFFF);
  return (v << 32) | (v >> 32);
}

template <int Size>
void op_swap() {
  bool sup = supervisor();
  cpu68_EA d = decode<Size, ACCESS_DESTINATION>(operand_byte(), sup);
  if (d.Error != 0) return raise(d.Error);
  raise(write_nz<Size>(swapped<Size>(d.Value), d.Location, sup));
}

template <int Size>
void op_bswap() {
  bool sup = supervisor();
  cpu68_EA d = decode<Size, ACCESS_DESTINATION>(operand_byte(), sup);
  if (d.Error != 0) return raise(d.Error);
  uint64_t v = Size == SIZE_L ? __builtin_bswap32(static_cast<uint32_t>(d.Value)) : __builtin_bswap64(d.Value);
  raise(write_nz<Size>(v, d.Location, sup));
}

// Reads the operand with the width From and stores it, sign-extended, with
// the width To at the same location.
template <int From, int To>
void op_extend() {
  bool sup = supervisor();
  cpu68_EA d = decode<From, ACCESS_DESTINATION>(operand_byte(), sup);
  if (d.Error != 0) return raise(d.Error);
  uint64_t v = static_cast<uint64_t>(sign_extend<kBytes<From>>(d.Value));
  raise(write_nz<To>(v, d.Location, sup));
}

// TAS: N and Z from the byte, then bit 7 set in memory. A register operand
// has no memory location, so its access fails with the memory error.
void op_tas() {
  bool sup = supervisor();
  cpu68_EA s = decode<SIZE_B, ACCESS_SOURCE>(operand_byte(), sup);
  if (s.Error != 0) return raise(s.Error);
  if (int64_t e = write_nz<SIZE_B>(s.Value, CPU68_LOC_SCRATCH, sup)) return raise(e);
  int64_t v = mmu_GetByte(s.Location, sup);
  if (v < 0) return raise(v);
  raise(mmu_SetByte(s.Location, static_cast<uint64_t>(v) | 0x80, sup));
}

}  // namespace

const cpu68_Binding cpu68_BindMove{"MOVE", CPU68_SIZED(op_move),
                               CPU68_BINARY_DECODERS(Move)};
const cpu68_Binding cpu68_BindClr{"CLR", CPU68_SIZED(op_clr)};
const cpu68_Binding cpu68_BindTst{"TST", CPU68_SIZED(op_tst)};
const cpu68_Binding cpu68_BindExg{"EXG", CPU68_SIZED(op_exg)};
const cpu68_Binding cpu68_BindSwap{"SWAP", CPU68_SIZED(op_swap)};
const cpu68_Binding cpu68_BindBswap{"BSWAP", {nullptr, nullptr, op_bswap<SIZE_L>, op_bswap<SIZE_X>}};
const cpu68_Binding cpu68_BindExtb{
    "EXTB", {nullptr, op_extend<SIZE_B, SIZE_W>, op_extend<SIZE_B, SIZE_L>, op_extend<SIZE_B, SIZE_X>}};
const cpu68_Binding cpu68_BindExtw{"EXTW", {nullptr, nullptr, op_extend<SIZE_W, SIZE_L>, op_extend<SIZE_W, SIZE_X>}};
const cpu68_Binding cpu68_BindExtl{"EXTL", {nullptr, op_extend<SIZE_L, SIZE_X>}};
const cpu68_Binding cpu68_BindTas{"TAS", {op_tas}};
