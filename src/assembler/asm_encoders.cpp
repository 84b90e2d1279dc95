/*
 * Turns operand text into instruction bytes in emulated memory, with one function per operand
 * shape. On the usual path a size suffix is read first, the text is split at its commas,
 * cpu68_AsmEA parses a part into a mode with an optional extension, and put_operand stores it.
 * Extensions differ in length, so the byte count returned for one operand decides the offset of
 * the next. Offsets count from cpu_Monitor_SetAdr, which is only read here and must be set before
 * the call.
 */
#include "assembler/asm_encoders.h"

#include <algorithm>

#include "assembler/asm_messages.h"
#include "assembler/asm_operand.h"
#include "assembler/assembler_state.h"
#include "assembler/hex_digits.h"
#include "cpu/opcode_map.h"
#include "memory/mmu.h"
#include "utilities/log.h"

namespace {

int64_t here(int64_t offset) { return static_cast<int64_t>(cpu_Monitor_SetAdr) + offset; }

// The masks let callers pass negative displacements cast to unsigned: -3 arrives as
// 0xFFFFFFFFFFFFFFFD and is stored as 0xFD.
void put_byte(int64_t offset, uint64_t value) { mmu_SetByte(here(offset), value & 0xFF, true); }
void put_word(int64_t offset, uint64_t value) { mmu_SetWord(here(offset), value & 0xFFFF, true); }

// The mode byte at offset and its extension right after it; returns the
// extension's byte count.
int64_t put_operand(int64_t offset, const cpu68_AsmOperand& op) {
  put_byte(offset, static_cast<uint64_t>(op.Mode));
  // A negative width marks a mode without an extension, so the next operand follows the mode byte
  // directly. Otherwise the count shifts it: a mode at offset 1 with 4 extension bytes puts the
  // next mode at 2 + 4 = 6.
  if (op.Width < 0) return 0;
  return cpu68_AsmStoreArgument(op.Value, static_cast<uint64_t>(here(offset + 1)), op.Width);
}

// A refused operand (-3) must fail the line, never be written as the mode byte 0xFD.
bool valid_mode(const cpu68_AsmOperand& op) { return op.Mode >= 0 && op.Mode <= 255; }

// Mode 0x1F is VOID in a destination; only the kinds that take it may have it.
bool acceptable(const cpu68_AsmOperand& op, int kind) {
  return valid_mode(op) && (op.Mode != 0x1F || kind == ASM_SOURCE);
}

// Both helpers need a comma position above 0, counted from 1 as cpu68_AsmFindComma does. For
// "R1,R2" it is 3, so substr(0, 2) gives "R1" and substr(3) gives "R2". With 0 the subtraction
// would wrap and before() would return the whole text.
std::string before(const std::string& text, size_t comma) { return cpu68_AsmCollapse(text.substr(0, comma - 1)); }
std::string after(const std::string& text, size_t comma) { return cpu68_AsmCollapse(text.substr(comma)); }

// The size of a sized command's suffix, or the default size of every operand.
struct Prepared {
  std::string Rest;
  int Size = 192;
  bool Bad = false;
};

// Only sized commands have their text searched for a suffix. For the others a stray suffix stays
// in Rest and reaches the operand parser. A negative size code becomes Bad, which callers must
// test before they add Size to the command.
Prepared prepare(const std::string& text, bool sized) {
  if (!sized) return {cpu68_AsmCollapse(text), 192, false};
  const cpu68_AsmSized s = cpu68_AsmSize(text, 192);
  return {s.Rest, s.SizeCode, s.SizeCode < 0};
}

// Operand sizes: the suffix for sized commands, the command's own otherwise.
int size_of(const Prepared& p, bool sized, const cpu68_AsmSizes& sizes, int i) { return sized ? p.Size : sizes[i]; }

// The general two-operand case, shared by Asm2Param and Asm2OptParam.
std::string two_operands(const char* routine, const std::string& first, const std::string& second, int kind1,
                        int kind2, int size1, int size2, bool srAllowed) {
  logline(routine, "Source Zeile = " + first);
  const cpu68_AsmOperand a = cpu68_AsmEA(first, kind1, size1, srAllowed);
  logline(routine, "Source arg = " + std::to_string(a.Value) + " = " +
                       qv64_asm::hexfield(static_cast<uint64_t>(a.Value), 16));
  if (!acceptable(a, kind1)) return asm_msg::IllegalParameter1;
  // The first operand has to be stored before the second can be placed, because its extension
  // length k moves the second mode byte to 2 + k.
  const int64_t k = put_operand(1, a);
  const cpu68_AsmOperand b = cpu68_AsmEA(second, kind2, size2, srAllowed);
  if (!acceptable(b, kind2)) return asm_msg::IllegalParameter2;
  put_operand(2 + k, b);
  return "";
}

}  // namespace

std::string cpu68_Asm1Param(const std::string& text, int command, int kind, bool sized, bool srAllowed,
                            const cpu68_AsmSizes& sizes) {
  const Prepared p = prepare(text, sized);
  if (p.Bad) return asm_msg::IllegalLength;
  // The size code occupies the top two bits of the command byte, so the command of a sized row
  // must stay below 64. For example, command 6 with size 128 gives 0x86.
  put_byte(0, static_cast<uint64_t>(command + (sized ? p.Size : 0)));
  const cpu68_AsmOperand op = cpu68_AsmEA(p.Rest, kind, size_of(p, sized, sizes, 0), srAllowed);
  if (!acceptable(op, kind)) return asm_msg::IllegalParameter;
  put_operand(1, op);
  return "";
}

std::string cpu68_Asm2Param(const std::string& text, int command, int kind1, int kind2, bool sized, bool srAllowed,
                            const cpu68_AsmSizes& sizes) {
  const Prepared p = prepare(text, sized);
  if (p.Bad) return asm_msg::IllegalLength;
  logline("cpu68_Asm2Param", "datalen = " + qv64_asm::hexfield(static_cast<uint64_t>(p.Size), 2));
  put_byte(0, static_cast<uint64_t>(command + (sized ? p.Size : 0)));
  const size_t comma = cpu68_AsmFindComma(p.Rest);
  if (comma == 0) return asm_msg::MissingSecond;
  const std::string first = before(p.Rest, comma);
  const std::string second = after(p.Rest, comma);

  // With the list first, its 16-bit mask has a fixed length and takes offsets 1 and 2, so the mode
  // byte of the memory operand lands at 3.
  if (kind1 == ASM_LIST) {
    const int64_t mask = cpu68_AsmRegList(first);
    if (mask < 0 || mask > 0xFFFF) return asm_msg::IllegalRegisterList;
    put_word(1, static_cast<uint64_t>(mask));
    const cpu68_AsmOperand op = cpu68_AsmEA(second, ASM_CONTROL, size_of(p, sized, sizes, 1), srAllowed);
    if (!valid_mode(op)) return asm_msg::IllegalParameter2;
    put_operand(3, op);
    return "";
  }
  // With the list second, the operand and its extension come first and push the mask to 2 + k. An
  // extension of 2 bytes puts the mask at offsets 4 and 5.
  if (kind2 == ASM_LIST) {
    const int size = size_of(p, sized, sizes, 0);
    const cpu68_AsmOperand op = cpu68_AsmEA(first, ASM_CONTROL, size, srAllowed);
    if (!valid_mode(op)) return asm_msg::IllegalParameter1;
    const int64_t k = put_operand(1, op);
    logline("cpu68_Asm2Param", "Register List = " + second + ", size = " + std::to_string(k));
    const int64_t mask = cpu68_AsmRegList(second);
    // Loading SP or PC from a byte or a word would leave them half written.
    const bool refused = size < 128 && mask > 0 && (mask & 0xC000) != 0;
    if (mask < 0 || refused) return asm_msg::IllegalRegisterList;
    put_word(2 + k, static_cast<uint64_t>(mask));
    return "";
  }
  return two_operands("cpu68_Asm2Param", first, second, kind1, kind2, size_of(p, sized, sizes, 0),
                     size_of(p, sized, sizes, 1), srAllowed);
}

std::string cpu68_Asm2OptParam(const std::string& text, int command, int kind1, int kind2, bool srAllowed,
                               const cpu68_AsmSizes& sizes) {
  const std::string rest = cpu68_AsmCollapse(text);
  logline("cpu68_Asm2OptParam", "datalen = C0");
  put_byte(0, static_cast<uint64_t>(command));
  const size_t comma = cpu68_AsmFindComma(rest);
  // The same text is parsed and stored twice, each time with the kind and size of its position, so
  // it must be acceptable in both roles.
  if (comma == 0)
    return two_operands("cpu68_Asm2OptParam", rest, rest, kind1, kind2, sizes[0], sizes[1], srAllowed);
  return two_operands("cpu68_Asm2OptParam", before(rest, comma), after(rest, comma), kind1, kind2, sizes[0],
                     sizes[1], srAllowed);
}

// Mode bytes go to 1, 2 + k1 and 3 + k1 + k2, where k1 and k2 are the extension lengths of the
// first two operands. Storing from left to right makes each length known when it is needed.
std::string cpu68_Asm3Param(const std::string& text, int command, int kind1, int kind2, int kind3,
                            bool thirdRequired, bool sized, bool srAllowed, const cpu68_AsmSizes& sizes) {
  const Prepared p = prepare(text, sized);
  if (p.Bad) return asm_msg::IllegalLength;
  put_byte(0, static_cast<uint64_t>(command + (sized ? p.Size : 0)));
  const size_t comma = cpu68_AsmFindComma(p.Rest);
  if (comma == 0) return asm_msg::MissingSecond;

  const cpu68_AsmOperand a = cpu68_AsmEA(before(p.Rest, comma), kind1, size_of(p, sized, sizes, 0), srAllowed);
  if (!acceptable(a, kind1)) return asm_msg::IllegalParameter1;
  const int64_t k1 = put_operand(1, a);

  const std::string rest = after(p.Rest, comma);
  const size_t next = cpu68_AsmFindComma(rest);
  // The text after the first comma is split once more. Without a second comma all of it is the
  // second operand, and an empty third counts as left out.
  const std::string second = next == 0 ? rest : before(rest, next);
  const std::string third = next == 0 ? "" : after(rest, next);

  const cpu68_AsmOperand b = cpu68_AsmEA(second, kind2, size_of(p, sized, sizes, 1), srAllowed);
  if (!acceptable(b, kind2)) return asm_msg::IllegalParameter2;
  const int64_t k2 = put_operand(2 + k1, b);

  if (!third.empty()) {
    const cpu68_AsmOperand c = cpu68_AsmEA(third, kind3, size_of(p, sized, sizes, 2), srAllowed);
    // Unlike acceptable(), this test also lets a destination be VOID, the same mode that is stored
    // below when the third operand is left out.
    if (!valid_mode(c) || (c.Mode == 0x1F && kind3 != ASM_SOURCE && kind3 != ASM_DESTINATION))
      return asm_msg::IllegalParameter3;
    put_operand(3 + k1 + k2, c);
    return "";
  }
  if (thirdRequired) return asm_msg::MissingThird;
  if (kind3 != ASM_DESTINATION) return asm_msg::IllegalParameter3;
  logline("cpu68_Asm3Param",
          "length = " + std::to_string(k2) + ", longSR = " + (srAllowed ? std::string("true") : std::string("false")));
  // An omitted optional destination still takes a mode byte, so VOID is written where the third
  // operand would have been.
  put_byte(3 + k1 + k2, 0x1F);
  return "";
}

// Works through the line from left to right: stem, condition, size suffix, register for DBcc, then
// target. In "BEQ.W 1000" the stem is one character, the condition parser reports how many it
// used, and the size parser gets the rest.
std::string cpu68_AsmConditionBranch(const std::string& line, int command, bool isDB) {
  const size_t stem = isDB ? 2 : 1;
  const std::string afterStem = line.size() > stem ? line.substr(stem) : "";
  const cpu68_AsmConditionResult condition = cpu68_AsmCondition(afterStem, isDB ? 2 : 1);
  if (condition.Condition < 0) return asm_msg::IllegalBranchCondition;
  put_byte(1, static_cast<uint64_t>(condition.Condition));

  // The default size 0 asks for the shortest branch, so a branch without a suffix is free to grow
  // as far as its target needs.
  const cpu68_AsmSized s =
      cpu68_AsmSize(afterStem.size() > static_cast<size_t>(condition.Used) ? afterStem.substr(condition.Used) : "", 0);
  if (s.SizeCode < 0) return asm_msg::IllegalLength;
  logline("cpu68_AsmConditionBranch", "Zeile = " + s.Rest);

  std::string target = s.Rest;
  if (isDB) {
    const size_t comma = cpu68_AsmFindComma(s.Rest);
    if (comma == 0) return asm_msg::MissingSecond;
    const int reg = cpu68_AsmRegister(before(s.Rest, comma));
    if (reg < 0 || reg > 13) return asm_msg::IllegalRegister;
    // Byte 1 is written again with the register in its high four bits and the condition in the low
    // four: register 3 with condition 7 gives 0x37. Registers above 13 have been refused by now.
    put_byte(1, static_cast<uint64_t>(condition.Condition + reg * 16));
    target = after(s.Rest, comma);
  }
  if (!cpu68_AsmIsHex(target)) return asm_msg::IllegalBranchAddress;
  // The subtraction is unsigned and then read as signed, so a target below the current address
  // gives a negative offset.
  const int64_t offset = static_cast<int64_t>(cpu68_AsmHexValue(target) - static_cast<uint64_t>(cpu_Monitor_SetAdr));

  // The requested size is a minimum: a target out of its reach widens the branch.
  int size;
  // Displacements count from the end of the branch, which is 3, 4 or 6 bytes long depending on its
  // size. That shifts the limits: a byte displacement of -128 to 127 covers offsets -125 to 130. A
  // branch to itself has offset 0 and stores -3, or 0xFD. An offset of 200 without a suffix skips
  // the byte form and stores 196 as a word.
  int64_t d;
  if (s.SizeCode == 0 && offset >= -125 && offset <= 130) {
    size = 0;
    d = offset - 3;
    put_byte(2, static_cast<uint64_t>(d));
  } else if (s.SizeCode <= 64 && offset >= -32764 && offset <= 32771) {
    size = 64;
    d = offset - 4;
    put_word(2, static_cast<uint64_t>(d));
  } else if (s.SizeCode <= 128 && offset >= -0x7FFFFFFA && offset <= 0x80000005) {
    size = 128;
    d = offset - 6;
    mmu_SetLong(here(2), static_cast<uint64_t>(d) & 0xFFFFFFFF, true);
  } else {
    // Reached when the target is beyond 32 bits, and also for size code 192, which none of the
    // tests above admits.
    return asm_msg::IllegalBranchAddress;
  }
  // The command byte comes last because the final size is known only after the target has been
  // measured.
  put_byte(0, static_cast<uint64_t>(command + size));
  return "";
}

std::string cpu68_AsmConditionDestination(const std::string& text, int command) {
  const cpu68_AsmConditionResult condition = cpu68_AsmCondition(text, 0);
  if (condition.Condition < 0) return asm_msg::IllegalCondition;
  const cpu68_AsmSized s =
      cpu68_AsmSize(text.size() > static_cast<size_t>(condition.Used) ? text.substr(condition.Used) : "", 0);
  // The result is a single byte, so a suffix with a code other than 0 is refused.
  if (s.SizeCode != 0) return asm_msg::IllegalLength;
  put_byte(0, static_cast<uint64_t>(command));
  put_byte(1, static_cast<uint64_t>(condition.Condition));
  const cpu68_AsmOperand op = cpu68_AsmEA(s.Rest, ASM_DESTINATION, 0, false);
  logline("cpu68_AsmConditionDestination", "EA = " + std::to_string(op.Mode) + ", " + std::to_string(op.Value) +
                                               ", " + std::to_string(op.Width));
  // The CPU stores the byte only into R0..RD or memory; SP, VOID, SR, USP and
  // the FP registers always raise Illegal Instruction there.
  const int64_t m = op.Mode;
  const bool refusedByCpu = m == 0x1E || m == 0x1F || m == 0x5E || m == 0x5F || (m >= 0xE0 && m <= 0xEF);
  if (!valid_mode(op) || m == 14 || m == 15 || refusedByCpu) return asm_msg::IllegalDestination;
  put_operand(2, op);
  return "";
}

std::string cpu68_AsmConstant(const std::string& text, int n, int64_t largest) {
  const std::string t = cpu68_AsmCollapse(text);
  put_byte(0, static_cast<uint64_t>(n));
  // The empty test must come first, since t[0] is read right after it.
  if (t.empty() || t[0] != '#') return asm_msg::HashExpected;
  const std::string digits = cpu68_AsmCollapse(t.substr(1));
  if (!cpu68_AsmIsHex(digits)) return asm_msg::IllegalConstant;
  // Digits beyond 64 bits would wrap into range; count what is significant.
  const size_t significant = digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
  const uint64_t value = cpu68_AsmHexValue(digits);
  if (significant > 16 || value > static_cast<uint64_t>(largest))
    return asm_msg::ConstantRange + qv64_asm::hexbare(static_cast<uint64_t>(largest));
  // The limit, not the value, chooses the width, so a command always has the same length: with a
  // limit of 0xFFFF even #1 takes two bytes.
  if (largest <= 0xFF)
    put_byte(1, value);
  else
    put_word(1, value);
  return "";
}

// Both command bytes are written here, so the operands start at offset 2 and cpu_Monitor_SetAdr
// must still point at the prefix.
std::string cpu68_AsmFPMoveM(const std::string& text, int n) {
  const std::string t = cpu68_AsmCollapse(text);
  put_byte(0, CPU68_EXTENDED_PREFIX);
  put_byte(1, static_cast<uint64_t>(n));
  const size_t comma = cpu68_AsmFindComma(t);
  if (comma == 0) return asm_msg::MissingSecond;
  const std::string first = before(t, comma);
  const std::string second = after(t, comma);
  // The map row decides the order of the operands: a list in front puts the mask at 2 and the mode
  // at 4, otherwise the mode is at 2 and the mask at 3 + k.
  if (cpu68_Opcode(0x100 + n).Operands[0].Field == cpu68_Field::FPRegisterList) {
    const int64_t mask = cpu68_AsmFPRegList(first);
    if (mask < 0) return asm_msg::IllegalFPRegisterList;
    put_word(2, static_cast<uint64_t>(mask));
    const cpu68_AsmOperand op = cpu68_AsmEA(second, ASM_CONTROL, 192, false);
    if (!valid_mode(op)) return asm_msg::IllegalParameter2;
    put_operand(4, op);
    return "";
  }
  const cpu68_AsmOperand op = cpu68_AsmEA(first, ASM_CONTROL, 192, false);
  if (!valid_mode(op)) return asm_msg::IllegalParameter1;
  const int64_t k = put_operand(2, op);
  logline("cpu68_AsmFPMoveM", "Register List = " + second + ", size = " + std::to_string(k));
  const int64_t mask = cpu68_AsmFPRegList(second);
  if (mask < 0) return asm_msg::IllegalFPRegisterList;
  put_word(3 + k, static_cast<uint64_t>(mask));
  return "";
}
