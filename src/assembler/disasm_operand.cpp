// Operand texts of the disassembler: the fetch routine, the effective-address
// modes, register lists, conditions and branch targets.
#include <string>

#include "assembler/disassembler.h"
#include "assembler/hex_digits.h"
#include "cpu/opcode_map.h"
#include "memory/mmu.h"

using qv64_asm::hexaddress;
using qv64_asm::hexbare;
using qv64_asm::hexfield;


void cpu68_DisasmReset() { cpu68_Disasm = {}; }

// Reads n bytes, highest first: 12 34 gives 0x1234. An unreadable byte shows as "--" and counts as
// 0xFF, and Adr still moves on, so the instruction length stays defined. Each call forms one group
// in Hex, so splitting or joining calls changes the printed line.
uint64_t cpu68_DisasmFetch(int n) {
  uint64_t value = 0;
  for (int i = 0; i < n; ++i) {
    int64_t byte = mmu_GetByte(static_cast<int64_t>(cpu68_Disasm.Adr), true);
    if (byte < 0) {
      cpu68_Disasm.Hex += "--";
      byte = 0xFF;
    } else {
      cpu68_Disasm.Hex += hexfield(static_cast<uint64_t>(byte), 2);
    }
    value = value << 8 | static_cast<uint64_t>(byte);
    ++cpu68_Disasm.Adr;
  }
  cpu68_Disasm.Hex += ' ';
  return value;
}

namespace {

// Takes 0..15 only; the digit string ends at D because 14 and 15 are answered before it.
std::string register_name(int r) {
  if (r == 14) return "SP";
  if (r == 15) return "PC";
  return std::string("R") + "0123456789ABCD"[r];
}

// Two's complement value of a field of `bits` bits.
int64_t sign_extend(uint64_t value, int bits) {
  if (bits >= 64) return static_cast<int64_t>(value);
  const uint64_t sign = uint64_t{1} << (bits - 1);
  // Removes bits above the field, so the index form can pass its extension with the register
  // number still on top.
  value &= (sign << 1) - 1;
  return static_cast<int64_t>((value ^ sign) - sign);
}

// "+hh", "-hh" (the magnitude) or the zeros alone for a displacement of 0.
std::string signed_field(int64_t d, int digits) {
  if (d == 0) return std::string(static_cast<size_t>(digits), '0');
  // Negating unsigned also handles the lowest 64-bit value, whose magnitude has no signed form.
  const uint64_t magnitude = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  return (d < 0 ? "-" : "+") + hexfield(magnitude, digits);
}

// Mask of a size code: 0xFF, 0xFFFF, 0xFFFFFFFF or all ones.
uint64_t size_mask(int sizeCode) {
  const int bytes = cpu68_SizeBytes(sizeCode);
  // Eight bytes need their own case, since shifting a 64-bit value by 64 is undefined.
  return bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1;
}

}  // namespace

// Reads the mode byte and then its extension, leaving Adr at the next field. The tests climb
// through the mode values, and special bytes such as 0x2F or 0xAE must be caught before the range
// that surrounds them.
std::string cpu68_DisasmEA(int kind, int sizeCode, bool srAllowed) {
  const int e = static_cast<int>(cpu68_DisasmFetch(1));
  const int r = e & 15;
  const bool control = kind == ACCESS_ADDRESS;

  if (e < 0x10) {  // quick immediate
    if (kind != ACCESS_SOURCE) return "???";
    if (r < 8) return "#" + std::to_string(r);
    // Low halves 8..15 stand for -8..-1 and print at the operand's width: mode 0x0F is "#FF" at
    // size B and "#FFFF" at size W.
    return "#" + hexbare(static_cast<uint64_t>(sign_extend(static_cast<uint64_t>(r), 4)) & size_mask(sizeCode));
  }
  if (e < 0x1F) return control ? "???" : register_name(r);
  if (e == 0x1F) {
    if (kind == ACCESS_SOURCE) return "#" + hexfield(cpu68_DisasmFetch(1), 2);
    return kind == ACCESS_DESTINATION ? "VOID" : "???";
  }
  if (e == 0x2F || e == 0x3F || e == 0x4F) {
    // The extension is consumed even where an immediate is not allowed.
    const int bytes = e == 0x2F ? 2 : e == 0x3F ? 4 : 8;
    const uint64_t value = cpu68_DisasmFetch(bytes);
    return kind == ACCESS_SOURCE ? "#" + hexfield(value, 2 * bytes) : "???";
  }
  if (e < 0x2F) return "(" + register_name(r) + ")";
  if (e < 0x3F) return "(" + register_name(r) + ")+";
  if (e < 0x4F) return "-(" + register_name(r) + ")";
  if (e < 0x5E) {  // scaled index
    const int x = static_cast<int>(cpu68_DisasmFetch(1));
    // The low half is a register up to 13; 14 and 15 announce a constant factor of one or three
    // bytes that follows.
    const int m = x & 15;
    std::string factor;
    if (m < 14)
      factor = register_name(m);
    else if (m == 14)
      factor = "#" + hexfield(cpu68_DisasmFetch(1), 2);
    else
      factor = "#" + hexfield(cpu68_DisasmFetch(3), 6);
    return "(" + register_name(x >> 4) + "," + register_name(r) + "*" + factor + ")";
  }
  if (e == 0x5E) {
    if (control) return "???";
    if (sizeCode < SIZE_L) return "CCR";
    return kind == ACCESS_DESTINATION && !srAllowed ? "???" : "SR";
  }
  if (e == 0x5F) return control ? "???" : "USP";
  if (e < 0xA0) {  // displacement from a register or PC
    // Modes 0x6r, 0x7r, 0x8r and 0x9r carry 1, 2, 4 and 8 displacement bytes.
    const int bytes = 1 << ((e >> 4) - 6);
    const int64_t d = sign_extend(cpu68_DisasmFetch(bytes), 8 * bytes);
    // Adr already stands behind the displacement here, and the target counts from that point.
    if (r == 15) cpu68_Disasm.Comment = " {" + hexaddress(cpu68_Disasm.Adr + static_cast<uint64_t>(d)) + "}";
    return signed_field(d, 2 * bytes) + "(" + register_name(r) + ")";
  }
  // These bytes lie inside the index range below, where 14 and 15 would be taken for a base
  // register. The odd ones are memory indirect and get parentheses.
  if (e == 0xAE || e == 0xBE || e == 0xCE || e == 0xDE || e == 0xAF || e == 0xBF || e == 0xCF || e == 0xDF) {
    const int bytes = 1 << ((e >> 4) - 0xA);
    const std::string address = hexfield(cpu68_DisasmFetch(bytes), 2 * bytes);
    return (e & 1) ? "(" + address + ")" : address;
  }
  if (e < 0xE0) {  // base + index + displacement
    const int bytes = 1 << ((e >> 4) - 0xA);
    const uint64_t field = cpu68_DisasmFetch(bytes);
    // The index register fills the top four bits and the displacement the rest: byte 0x3E under
    // mode 0xA4 prints as "-2(R3,R4)".
    const int x = static_cast<int>(field >> (8 * bytes - 4));
    const int64_t d = sign_extend(field, 8 * bytes - 4);
    const std::string registers = "(" + register_name(x) + "," + register_name(r) + ")";
    if (bytes == 1) {
      if (d == 0) return registers;
      return (d < 0 ? "-" : "+") + hexbare(static_cast<uint64_t>(d < 0 ? -d : d)) + registers;
    }
    // The register took one digit of the field, so a two-byte extension leaves three: 0x3010
    // prints "+010".
    return signed_field(d, 2 * bytes - 1) + registers;
  }
  if (e < 0xF0) return control ? "???" : "FP" + hexfield(static_cast<uint64_t>(r), 1);
  return "???";
}

// The top two bits of the command byte pick the letter: 0x80 gives L. Call it after the mnemonic
// is complete, since the padding sets the column where operands start.
void cpu68_DisasmSize(int commandByte) {
  cpu68_Disasm.Text += '.';
  cpu68_Disasm.Text += "BWLX"[(commandByte >> 6) & 3];
  cpu68_Disasm.Text.resize(cpu68_MnemonicField, ' ');
}

int cpu68_DisasmCondition(int mode) {
  const int byte = static_cast<int>(cpu68_DisasmFetch(1));
  const int condition = mode == 2 ? byte & 15 : byte;
  if (condition > 15)
    cpu68_Disasm.Text += "??";
  else
    cpu68_Disasm.Text += (mode == 1 ? cpu68_BranchConditionNames : cpu68_ConditionNames)[condition];
  return byte;
}

// Needs the displacement already fetched, because the distance counts from the byte after it.
void cpu68_DisasmTarget(int64_t distance) {
  cpu68_Disasm.Text += hexaddress(cpu68_Disasm.Adr + static_cast<uint64_t>(distance));
  const uint64_t magnitude = distance < 0 ? 0 - static_cast<uint64_t>(distance) : static_cast<uint64_t>(distance);
  cpu68_Disasm.Comment = std::string(" {") + (distance < 0 ? "-" : "+") + hexbare(magnitude) + "}";
}

// Digits share one leading "R", and SP and PC follow after commas: mask 0x4003 gives "R01,SP".
// This is the form cpu68_AsmRegList reads back. An empty mask gives an empty text.
std::string cpu68_DisasmRegList() {
  const uint64_t mask = cpu68_DisasmFetch(2);
  std::string list;
  for (int bit = 0; bit < 14; ++bit) {
    if (!(mask >> bit & 1)) continue;
    if (list.empty()) list = "R";
    list += "0123456789ABCD"[bit];
  }
  for (int bit = 14; bit < 16; ++bit) {
    if (!(mask >> bit & 1)) continue;
    if (!list.empty()) list += ',';
    list += bit == 14 ? "SP" : "PC";
  }
  return list;
}

// Sixteen registers share one "FP" prefix: mask 0x8003 gives "FP01F".
std::string cpu68_DisasmFPRegList() {
  const uint64_t mask = cpu68_DisasmFetch(2);
  std::string list;
  for (int bit = 0; bit < 16; ++bit) {
    if (!(mask >> bit & 1)) continue;
    if (list.empty()) list = "FP";
    list += "0123456789ABCDEF"[bit];
  }
  return list;
}
