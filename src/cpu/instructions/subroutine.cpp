// JMP, JSR, RTS, RTD, RTR, LEA (and PEA, its -(SP) form), LINK and UNLINK.
#include <string>

#include "cpu/handlers.h"
#include "utilities/hex.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

// Jump targets are decoded at size L: (Rr)+ and -(Rr) move by 4.
void op_jmp() {
  cpu68_EA target = decode<SIZE_L, ACCESS_ADDRESS>(operand_byte(), supervisor());
  if (target.Error != 0) return raise(target.Error);
  set_reg(REG_PC, target.Location);
}

void op_jsr() {
  cpu68_EA target = decode<SIZE_L, ACCESS_ADDRESS>(operand_byte(), supervisor());
  if (target.Error != 0) return raise(target.Error);
  if (int64_t e = cpu68_Push(static_cast<uint64_t>(reg(REG_PC)))) return raise(e);
  set_reg(REG_PC, target.Location);
  set_reg(REG_LEVEL, reg(REG_LEVEL) + 1);
}

void op_rts() {
  uint64_t pc = 0;
  if (int64_t e = cpu68_Pop(pc)) return raise(e);
  set_reg(REG_PC, static_cast<int64_t>(pc));
  set_reg(REG_LEVEL, reg(REG_LEVEL) - 1);
}

void op_rtd() {
  uint64_t n = 0, pc = 0;
  int64_t error = 0;
  if (!fetch<2>(supervisor(), n, error)) return raise(error);
  if (int64_t e = cpu68_Pop(pc)) return raise(e);
  set_reg(REG_PC, static_cast<int64_t>(pc));
  set_reg(REG_SP, reg(REG_SP) + static_cast<int64_t>(n));
  set_reg(REG_LEVEL, reg(REG_LEVEL) - 1);
}

// RTR pops a condition word and a return address; no privilege is needed,
// since only bits 0..15 of SR change.
void op_rtr() {
  bool sup = supervisor();
  int64_t sp = reg(REG_SP);
  set_reg(REG_SP, sp + 2);
  int64_t word = mmu_GetWord(sp, sup);
  if (word < 0) return raise(word);
  uint64_t pc = 0;
  if (int64_t e = cpu68_Pop(pc)) return raise(e);
  int64_t sr = (reg(REG_SR) & ~int64_t{0xFFFF}) | word;
  set_reg(REG_SR, sr);
  set_reg(REG_PC, static_cast<int64_t>(pc));
  set_reg(REG_LEVEL, reg(REG_LEVEL) - 1);
  logline("RTR", "PC = $" + hexstring16(static_cast<int64_t>(pc)) + ", CCR = $" + hexstring4(word) +
                     ", SR = $" + hexstring16(sr));
}

// LEA stores the address as a whole 64-bit value without flags; VOID names
// PC, so LEA to VOID is a jump.
void op_lea() {
  bool sup = supervisor();
  cpu68_EA src = decode<SIZE_X, ACCESS_ADDRESS>(operand_byte(), sup);
  cpu68_EA dst = decode_next<SIZE_X, ACCESS_DESTINATION>(sup);
  if (int64_t e = first_error(src, dst)) return raise(e);
  if (dst.Location >= 0)
    return raise(mmu_SetExtended(dst.Location, static_cast<uint64_t>(src.Location), sup));
  int element = cpu68_LocationElement(dst.Location);
  if (element < 0 || element == REG_SR || element > REG_USP) return raise(CPU68_ILLEGAL_INSTRUCTION);
  set_reg(element, src.Location);
}

// The register byte of LINK and UNLINK: stack register a in bits 7..4,
// frame register b in bits 3..0.
bool link_registers(int64_t byte, int& a, int& b) {
  a = static_cast<int>(byte >> 4);
  b = static_cast<int>(byte & 15);
  return byte < 0xF0 && b < 14 && a != b;
}

void op_link() {
  bool sup = supervisor();
  Operand<SIZE_L, ACCESS_SOURCE> size;
  if (!open_operands<FirstEA::AtPC>(sup, size)) return;
  int64_t byte = fetch_byte(sup);
  if (byte < 0) return raise(byte);
  int a, b;
  if (!link_registers(byte, a, b)) return raise(CPU68_ILLEGAL_INSTRUCTION);
  int64_t old_a = reg(a), old_b = reg(b);
  int64_t frame = old_a - static_cast<int64_t>(size.Value & 0xFFFFFFFF);
  set_reg(a, frame);
  set_reg(b, frame);
  for (int64_t value : {old_a, old_b}) {
    int64_t top = reg(a) - 8;
    set_reg(a, top);
    if (int64_t e = mmu_SetExtended(top, static_cast<uint64_t>(value), sup)) return raise(e);
  }
}

void op_unlink() {
  bool sup = supervisor();
  int64_t byte = fetch_byte(sup);
  if (byte < 0) return raise(byte);
  int a, b;
  if (!link_registers(byte, a, b)) return raise(CPU68_ILLEGAL_INSTRUCTION);
  uint64_t popped[2];
  for (uint64_t& value : popped)
    if (int64_t e = cpu68_PopVia(a, sup, value)) return raise(e);
  set_reg(b, static_cast<int64_t>(popped[0]));
  set_reg(a, static_cast<int64_t>(popped[1]));
}

}  // namespace

const cpu68_Binding cpu68_BindJmp{"JMP", {nullptr, nullptr, nullptr, op_jmp}};
const cpu68_Binding cpu68_BindJsr{"JSR", {nullptr, nullptr, op_jsr}};
const cpu68_Binding cpu68_BindLea{"LEA", {nullptr, op_lea}};
const cpu68_Binding cpu68_BindLink{"LINK", {op_link}};
const cpu68_Binding cpu68_BindUnlink{"UNLINK", {op_unlink}};
const cpu68_Binding cpu68_BindRts{"RTS", {op_rts}};
const cpu68_Binding cpu68_BindRtd{"RTD", {op_rtd}};
const cpu68_Binding cpu68_BindRtr{"RTR", {op_rtr}};
