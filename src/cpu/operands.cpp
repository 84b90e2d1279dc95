/*
 * Turns one effective-address byte into a cpu68_EA holding value, location and error.
 * cpu68_DecodeEA takes the mode from the high four bits and uses the low four as a register number
 * or the mark of a special form. Memory modes compute an address and end in at_address, which
 * reads the value unless the caller wants just the address; the indirect form loads a pointer
 * first. Extension bytes come from the instruction stream at PC, so their fetches must stay in
 * stream order. A failure comes back as the cpu68_EA that fail builds.
 */
#include "cpu/operands.h"

namespace cpu68 {

// Picks the template instance for a size known at run time. A code other than B, W or L is treated
// as SIZE_X.
bool read_memory(int size, int64_t address, bool sup, uint64_t& value, int64_t& error) {
  switch (size) {
    case SIZE_B: return read_memory<SIZE_B>(address, sup, value, error);
    case SIZE_W: return read_memory<SIZE_W>(address, sup, value, error);
    case SIZE_L: return read_memory<SIZE_L>(address, sup, value, error);
    default: return read_memory<SIZE_X>(address, sup, value, error);
  }
}

int64_t write_memory(int size, int64_t address, uint64_t value, bool sup) {
  switch (size) {
    case SIZE_B: return write_memory<SIZE_B>(address, value, sup);
    case SIZE_W: return write_memory<SIZE_W>(address, value, sup);
    case SIZE_L: return write_memory<SIZE_L>(address, value, sup);
    default: return write_memory<SIZE_X>(address, value, sup);
  }
}

}  // namespace cpu68

namespace {

using namespace cpu68;

// Reads an extension of n bytes at PC.
bool extension(int bytes, bool sup, uint64_t& value, int64_t& error) {
  switch (bytes) {
    case 1: return fetch<1>(sup, value, error);
    case 2: return fetch<2>(sup, value, error);
    case 4: return fetch<4>(sup, value, error);
    default: return fetch<8>(sup, value, error);
  }
}

// The operand at a memory address: the address alone for access kind
// address, otherwise the value read with the operand's size.
cpu68_EA at_address(int64_t address, int size, int access, bool sup) {
  if (access == ACCESS_ADDRESS) return {0, address, 0};
  cpu68_EA result{0, address, 0};
  // A failed read replaces the whole result, so Location then holds the error number and no longer
  // the address.
  if (!read_memory(size, address, sup, result.Value, result.Error)) return fail(result.Error);
  return result;
}

// Memory indirect: the pointer is always 64 bits.
cpu68_EA indirect(int64_t pointer, int size, int access, bool sup) {
  mmu_Extended p = mmu_GetExtended(pointer, sup);
  // The pointer itself is read even for access kind address, so that kind can fail here too.
  if (p.Status != 0) return fail(p.Status);
  return at_address(static_cast<int64_t>(p.Value), size, access, sup);
}

// An immediate of n bytes: a source only; other kinds fail without reading.
cpu68_EA immediate(int bytes, int access, bool sup) {
  if (access != ACCESS_SOURCE) return fail(-3);
  uint64_t v = 0;
  int64_t error = 0;
  if (!extension(bytes, sup, v, error)) return fail(error);
  return {v, CPU68_LOC_IMMEDIATE, 0};
}

// Base + index + displacement of the indexed modes, with the index register
// number x in the top four bits of the field and a signed displacement of
// `bits` bits below it.
cpu68_EA indexed(int r, int bytes, int size, int access, bool sup) {
  uint64_t field;
  int64_t error = 0;
  if (!extension(bytes, sup, field, error)) return fail(error);
  int width = 8 * bytes;
  // With one byte 0x2F, width is 8 and x is 2; bits is 4, and shifting left then right by 60 turns
  // the low 0xF into -1, giving Rr + R2 - 1.
  int x = static_cast<int>(field >> (width - 4)) & 15;
  int bits = width - 4;
  int64_t d = static_cast<int64_t>(field << (64 - bits)) >> (64 - bits);
  // The sum is unsigned so that an address passing the 64-bit limit wraps instead of being a
  // signed overflow.
  uint64_t address = static_cast<uint64_t>(reg(r)) + static_cast<uint64_t>(reg(x)) + static_cast<uint64_t>(d);
  return at_address(static_cast<int64_t>(address), size, access, sup);
}

}  // namespace

cpu68_EA cpu68_DecodeEA(int ea, int size, int access, bool sup) {
  const int r = ea & 15;
  const int bytes = cpu68_SizeBytes(size);
  const uint64_t mask = size_mask(size);
  uint64_t v = 0;
  int64_t error = 0;

  switch (ea >> 4) {
    case 0x0:  // quick immediate, -8..7
      if (access != ACCESS_SOURCE) return fail(-3);
      // Shifting bit 3 of r up to the sign bit and back extends the sign: r = 7 stays 7, r = 8
      // becomes -8, r = 15 becomes -1. The mask then cuts it to the operand size, so -1 at size B
      // is 0xFF.
      return {static_cast<uint64_t>(int64_t{static_cast<int32_t>(static_cast<uint32_t>(r) << 28) >> 28}) & mask,
              CPU68_LOC_IMMEDIATE, 0};
    case 0x1:
      if (r == 15) {  // 8-bit immediate, or VOID as a destination
        if (access == ACCESS_DESTINATION) return {0, CPU68_LOC_VOID, 0};
        return immediate(1, access, sup);
      }
      if (access == ACCESS_ADDRESS) return fail(-3);
      return {static_cast<uint64_t>(reg(r)) & mask, cpu68_RegisterLocation(r), 0};
    case 0x2:
      if (r == 15) return immediate(2, access, sup);
      return at_address(reg(r), size, access, sup);
    case 0x3: {
      if (r == 15) return immediate(4, access, sup);
      int64_t address = reg(r);
      // The operand lies at the old address, and Rr moves by the operand size: at size L, 0x1000
      // is accessed and Rr becomes 0x1004. SP (r = 14) steps the same way, by 1 at size B. Rr also
      // moves for access kind address.
      set_reg(r, address + bytes);
      return at_address(address, size, access, sup);
    }
    case 0x4: {
      if (r == 15) return immediate(8, access, sup);
      int64_t address = reg(r) - bytes;
      set_reg(r, address);
      return at_address(address, size, access, sup);
    }
    case 0x5: {
      if (r == 14) {  // SR
        if (access == ACCESS_ADDRESS) return fail(-3);
        return {static_cast<uint64_t>(reg(REG_SR)) & mask, CPU68_LOC_SR, 0};
      }
      if (r == 15) {  // USP
        if (access == ACCESS_ADDRESS) return fail(-3);
        // User mode gets -2 here, whether USP is to be read or written.
        if (!sup) return fail(-2);
        return {static_cast<uint64_t>(reg(REG_USP)) & mask, CPU68_LOC_USP, 0};
      }
      // Scaled index: Rr * M + Rx.
      if (!fetch<1>(sup, v, error)) return fail(error);
      // The high four bits name the added register x. The low four select the factor: 0..13 a
      // register, 14 one further byte, 15 three further bytes.
      int x = static_cast<int>(v >> 4);
      int m = static_cast<int>(v & 15);
      uint64_t factor;
      if (m < 14) {
        factor = static_cast<uint64_t>(reg(m));
      } else {
        if (!fetch<1>(sup, factor, error)) return fail(error);
        if (m == 15) {
          uint64_t low;
          if (!fetch<2>(sup, low, error)) return fail(error);
          // The first byte becomes bits 23..16 above the 16-bit word: 0x01 and then 0x0002 give
          // 0x010002.
          factor = factor << 16 | low;
        }
      }
      uint64_t address = static_cast<uint64_t>(reg(r)) * factor + static_cast<uint64_t>(reg(x));
      return at_address(static_cast<int64_t>(address), size, access, sup);
    }
    case 0x6:
    case 0x7:
    case 0x8:
    case 0x9: {  // (d, Rr) with 8, 16, 32 or 64-bit displacement; r = 15 is PC
      // Modes 6, 7, 8 and 9 give widths of 1, 2, 4 and 8 bytes.
      int width = 1 << ((ea >> 4) - 6);
      if (!extension(width, sup, v, error)) return fail(error);
      int64_t d;
      switch (width) {
        case 1: d = sign_extend<1>(v); break;
        case 2: d = sign_extend<2>(v); break;
        case 4: d = sign_extend<4>(v); break;
        default: d = static_cast<int64_t>(v); break;
      }
      // The base is read after the extension, so with r = 15 the displacement counts from the end
      // of its own field.
      uint64_t address = static_cast<uint64_t>(reg(r)) + static_cast<uint64_t>(d);
      return at_address(static_cast<int64_t>(address), size, access, sup);
    }
    case 0xA:
    case 0xB:
    case 0xC:
    case 0xD: {
      int width = 1 << ((ea >> 4) - 0xA);  // 1, 2, 4, 8 bytes
      if (r < 14) return indexed(r, width, size, access, sup);
      // With r = 14 or 15 the extension has no index field: the whole of it is the operand's
      // address, or for r = 15 the address of a 64-bit pointer to the operand.
      if (!extension(width, sup, v, error)) return fail(error);
      if (r == 14) return at_address(static_cast<int64_t>(v), size, access, sup);  // absolute
      return indirect(static_cast<int64_t>(v), size, access, sup);
    }
    case 0xE:
      if (access == ACCESS_ADDRESS) return fail(-3);
      // This equals cpu68_RegisterLocation(REG_FP0 + r): FP3 is element 19, location -29. The
      // value is the element's raw bits cut to the size, with no number conversion.
      return {static_cast<uint64_t>(reg(REG_FP0 + r)) & mask, -26 - r, 0};
    default:
      return fail(-3);
  }
}

cpu68_EA cpu68_DecodeNext(int size, int access, bool sup) {
  // fetch_byte returns byte and error in one number, so the sign must be tested before the byte is
  // used as a mode.
  int64_t ea = fetch_byte(sup);
  if (ea < 0) return fail(ea);
  return cpu68_DecodeEA(static_cast<int>(ea), size, access, sup);
}

void cpu68_Reapply(int ea, int size) {
  int r = ea & 15;
  // 0x3F and 0x4F are immediates, and element 15 is PC, which must not be moved here.
  if (r == 15) return;
  if ((ea >> 4) == 3) set_reg(r, reg(r) + cpu68_SizeBytes(size));
  if ((ea >> 4) == 4) set_reg(r, reg(r) - cpu68_SizeBytes(size));
}
