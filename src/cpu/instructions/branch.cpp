// Bcc, BSR, DBcc and SETcc.
#include "cpu/decode_cache.h"
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

// Reads the displacement of Bytes at PC, sign-extended.
template <int Bytes>
inline bool displacement(bool sup, int64_t& d, int64_t& error) {
  uint64_t v = 0;
  if (!fetch<Bytes>(sup, v, error)) [[unlikely]]
    return false;
  d = sign_extend<Bytes>(v);
  return true;
}

// Bcc with a displacement of Bytes; condition 1 is BSR.
template <int Bytes>
void op_branch() {
  bool sup = supervisor();
  unsigned cc = operand_byte();
  int64_t d = 0, error = 0;
  if (!displacement<Bytes>(sup, d, error)) return raise(error);
  if (cc > 15) return raise(CPU68_ILLEGAL_INSTRUCTION);
  int64_t pc = reg(REG_PC);
  if (cc == 1) {
    if (int64_t e = cpu68_Push(static_cast<uint64_t>(pc))) return raise(e);
    set_reg(REG_PC, pc + d);
    set_reg(REG_LEVEL, reg(REG_LEVEL) + 1);
    return;
  }
  if (condition(static_cast<int>(cc), reg(REG_SR))) set_reg(REG_PC, pc + d);
}

// DBcc: unless the condition holds, count the register's low bits down and
// branch while they had not been 0. The upper half of the register is
// cleared, as this processor always did.
template <int Bytes>
void op_decrement_branch() {
  bool sup = supervisor();
  unsigned field = operand_byte();
  int64_t d = 0, error = 0;
  if (!displacement<Bytes>(sup, d, error)) return raise(error);
  if (condition(static_cast<int>(field & 15), reg(REG_SR))) return;
  if (field > 0xDF) return raise(CPU68_ILLEGAL_INSTRUCTION);
  int r = static_cast<int>(field >> 4);
  constexpr uint64_t mask = Bytes == 1 ? 0xFF : Bytes == 2 ? 0xFFFF : 0xFFFFFFFF;
  uint64_t old = static_cast<uint64_t>(reg(r));
  uint64_t k = old & mask;
  set_reg(r, static_cast<int64_t>((old & 0xFFFFFFFF & ~mask) | ((k - 1) & mask)));
  if (k != 0) set_reg(REG_PC, reg(REG_PC) + d);
}

// Fast forms: the displacement is read from the instruction's window only;
// whatever is unusual (a displacement outside the window, BSR, a bad
// condition or counter) goes to the exact routine above before anything changed.
template <int Bytes>
void branch_handler() {
  const unsigned cc = operand_byte();
  const int64_t pc = reg(REG_PC);
  const uint8_t* p;
  if (!in_window<Bytes>(pc, p) || cc > 15 || cc == 1) [[unlikely]]
    return op_branch<Bytes>();
  const int64_t d = sign_extend<Bytes>(mmu_detail::load_be(p, Bytes));
  set_reg(REG_PC, pc + Bytes + (condition(static_cast<int>(cc), reg(REG_SR)) ? d : 0));
}

template <int Bytes>
void decrement_branch_handler() {
  const unsigned field = operand_byte();
  const int64_t pc = reg(REG_PC);
  const uint8_t* p;
  if (!in_window<Bytes>(pc, p) || field > 0xDF) [[unlikely]]
    return op_decrement_branch<Bytes>();
  const int64_t next = pc + Bytes;
  if (condition(static_cast<int>(field & 15), reg(REG_SR))) {
    set_reg(REG_PC, next);
    return;
  }
  const int64_t d = sign_extend<Bytes>(mmu_detail::load_be(p, Bytes));
  const int r = static_cast<int>(field >> 4);
  constexpr uint64_t mask = Bytes == 1 ? 0xFF : Bytes == 2 ? 0xFFFF : 0xFFFFFFFF;
  const uint64_t old = static_cast<uint64_t>(reg(r));
  const uint64_t k = old & mask;
  set_reg(r, static_cast<int64_t>((old & 0xFFFFFFFF & ~mask) | ((k - 1) & mask)));
  set_reg(REG_PC, k != 0 ? next + d : next);
}

// The decode cache's forms of the two fast forms: the condition (and
// counter) from the entry, its value the branch's target. Inside a block a
// branch taken leaves it; as its last entry (Ends) either way goes on to
// the block's end with the PC set. A DBcc whose condition never holds
// (DBF) has forms of its own that do not test it.
template <int Bytes, bool Ends>
int branch_cached(const cpu68_Decoded& e, int64_t sr) {
  if (condition(e.A, sr)) {
    set_reg(REG_PC, e.Value);
    return Ends ? cpu68::next(e, sr) : cpu68::leave(e, sr);
  }
  if (Ends) set_reg(REG_PC, e.Address + 2 + Bytes);
  return cpu68::next(e, sr);
}

template <int Bytes>
bool branch_decoder(const uint8_t* bytes, bool, cpu68_Decoded& e) {
  const unsigned cc = bytes[1];
  if (cc > 15 || cc == 1) return false;
  e.A = static_cast<uint8_t>(cc);
  e.Value = e.Address + 2 + Bytes + sign_extend<Bytes>(mmu_detail::load_be(bytes + 2, Bytes));
  constexpr int kAlways = 0;  // the condition that always holds
  set_branch(e, branch_cached<Bytes, false>, branch_cached<Bytes, true>, 2 + Bytes, cc == kAlways);
  return true;
}

template <int Bytes, bool Tested, bool Ends>
int decrement_branch_cached(const cpu68_Decoded& e, int64_t sr) {
  const int64_t next = e.Address + 2 + Bytes;
  if (Tested && condition(e.A, sr)) {
    if (Ends) set_reg(REG_PC, next);
    return cpu68::next(e, sr);
  }
  constexpr uint64_t mask = Bytes == 1 ? 0xFF : Bytes == 2 ? 0xFFFF : 0xFFFFFFFF;
  const uint64_t old = static_cast<uint64_t>(reg(e.B));
  const uint64_t k = old & mask;
  set_reg(e.B, static_cast<int64_t>((old & 0xFFFFFFFF & ~mask) | ((k - 1) & mask)));
  if (Ends) {
    set_reg(REG_PC, k != 0 ? e.Value : next);
    return cpu68::next(e, sr);
  }
  if (k == 0) return cpu68::next(e, sr);
  set_reg(REG_PC, e.Value);
  return cpu68::leave(e, sr);
}

template <int Bytes>
bool decrement_branch_decoder(const uint8_t* bytes, bool, cpu68_Decoded& e) {
  const unsigned field = bytes[1];
  if (field > 0xDF) return false;
  e.A = static_cast<uint8_t>(field & 15);
  e.B = static_cast<uint8_t>(field >> 4);
  e.Value = e.Address + 2 + Bytes + sign_extend<Bytes>(mmu_detail::load_be(bytes + 2, Bytes));
  constexpr int kNever = 1;  // the condition that never holds
  if (e.A == kNever) {
    set_branch(e, decrement_branch_cached<Bytes, false, false>, decrement_branch_cached<Bytes, false, true>, 2 + Bytes,
               false);
  } else {
    set_branch(e, decrement_branch_cached<Bytes, true, false>, decrement_branch_cached<Bytes, true, true>, 2 + Bytes,
               false);
  }
  return true;
}

// SETcc stores 0xFF or 0 in a byte: a general register's low byte or memory.
void op_set() {
  bool sup = supervisor();
  unsigned cc = operand_byte();
  cpu68_EA dst = decode_next<SIZE_B, ACCESS_DESTINATION>(sup);
  if (dst.Error != 0) return raise(dst.Error);
  if (cc > 15) return raise(CPU68_ILLEGAL_INSTRUCTION);
  uint64_t value = condition(static_cast<int>(cc), reg(REG_SR)) ? 0xFF : 0;
  if (dst.Location >= 0) return raise(mmu_SetByte(dst.Location, value, sup));
  int element = cpu68_LocationElement(dst.Location);
  if (element < 0 || element > 13) return raise(CPU68_ILLEGAL_INSTRUCTION);
  set_reg(element, merge_sized<SIZE_B>(reg(element), value));
}

}  // namespace

const cpu68_Binding cpu68_BindBranch{"Bcc",
                                     {branch_handler<1>, branch_handler<2>, branch_handler<4>, nullptr},
                                     {branch_decoder<1>, branch_decoder<2>, branch_decoder<4>, nullptr}};
const cpu68_Binding cpu68_BindDecrementBranch{
    "DBcc",
    {decrement_branch_handler<1>, decrement_branch_handler<2>, decrement_branch_handler<4>, nullptr},
    {decrement_branch_decoder<1>, decrement_branch_decoder<2>, decrement_branch_decoder<4>, nullptr}};
const cpu68_Binding cpu68_BindSet{"SETcc", {op_set}};
