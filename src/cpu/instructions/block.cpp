// CLRBLK, SETBLK and MOVEBLK: byte blocks through the access routines, one
// byte at a time in the core's mode. The first failing access raises its
// exception and ends the instruction with the bytes before it done.
//
// A block may span gigabytes, so every kStopCheck bytes the handler serves
// the menu and ends when the core's R bit was cleared ("Stop"): the bytes
// before that point stay done, as for a failing access.
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

constexpr uint64_t kStopCheck = 0x10000;

// Whether a long block should end here: at every kStopCheck-th byte after
// the first, the core was asked to stop.
bool stop_requested(uint64_t done) {
  if (done == 0 || (done & (kStopCheck - 1)) != 0) return false;
  cpu68_ServeEvents();
  return !(reg(REG_SR) & SR_R);
}

// Writes value to every byte from min(a, b) to max(a, b), ascending.
void fill(int64_t a, int64_t b, uint64_t value, bool sup) {
  const int64_t low = a < b ? a : b;
  const uint64_t count = static_cast<uint64_t>(a < b ? b : a) - static_cast<uint64_t>(low);
  for (uint64_t i = 0;; ++i) {
    if (stop_requested(i)) return;
    if (int64_t e = mmu_SetByte(static_cast<int64_t>(static_cast<uint64_t>(low) + i), value, sup); e != 0)
      return raise(e);
    if (i == count) return;
  }
}

void op_clrblk() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_ADDRESS> a, b;
  if (!open_operands<FirstEA::AtPC>(sup, a, b)) return;
  fill(a.Location, b.Location, 0, sup);
}

void op_setblk() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_SOURCE> v;
  Operand<SIZE_X, ACCESS_ADDRESS> a, b;
  if (!open_operands<FirstEA::AtPC>(sup, v, a, b)) return;
  fill(a.Location, b.Location, v.Value & 0xFF, sup);
}

// Copies n bytes; descending when the source lies below the destination, so
// that overlapping blocks come out as the source was.
void op_moveblk() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_SOURCE> n;
  Operand<SIZE_X, ACCESS_ADDRESS> s, d;
  if (!open_operands<FirstEA::AtPC>(sup, n, s, d)) return;
  if (static_cast<int64_t>(n.Value) < 1) return;
  const uint64_t count = n.Value;
  const bool ascending = s.Location >= d.Location;
  for (uint64_t i = 0; i < count; ++i) {
    if (stop_requested(i)) return;
    const uint64_t offset = ascending ? i : count - 1 - i;
    const int64_t from = static_cast<int64_t>(static_cast<uint64_t>(s.Location) + offset);
    const int64_t to = static_cast<int64_t>(static_cast<uint64_t>(d.Location) + offset);
    int64_t byte = mmu_GetByte(from, sup);
    if (byte < 0) return raise(byte);
    if (int64_t e = mmu_SetByte(to, static_cast<uint64_t>(byte), sup); e != 0) return raise(e);
  }
}

}  // namespace

const cpu68_Binding cpu68_BindClrblk{"CLRBLK", {op_clrblk}};
const cpu68_Binding cpu68_BindSetblk{"SETBLK", {op_setblk}};
const cpu68_Binding cpu68_BindMoveblk{"MOVEBLK", {op_moveblk}};
