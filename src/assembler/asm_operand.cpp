/*
 * Turns operand text into a mode byte and the argument that follows it; a refused operand has mode
 * -3. cpu68_AsmEA tries register names first, then the parenthesised shapes and immediates, and
 * bare hexadecimal digits last. A helper for each larger shape picks the shortest field that holds
 * the value, and cpu68_AsmStoreArgument writes that field to memory. The number readers share
 * cpu68_AsmLongNumber, which they set and nothing here clears, so the caller has to reset it
 * before each line.
 */
#include "assembler/asm_operand.h"

#include <string>

#include "assembler/hex_digits.h"
#include "memory/mmu.h"
#include "utilities/log.h"

namespace {

constexpr cpu68_AsmOperand kRefused{-3, -1, -3};

// A width of -1 says that no argument bytes follow the mode byte; callers test it before they
// store anything.
cpu68_AsmOperand mode_only(int64_t mode) { return {mode, -1, -1}; }

// Lower case is not accepted, so the text must be in upper case before it gets here.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Registers usable as an operand or base: R0..RD and SP.
int base_register(const std::string& text) {
  // PC is left out because its number 15 would turn modes 20, 30 and 40 into 2F, 3F and 4F, which
  // mark immediates.
  const int r = cpu68_AsmRegister(text);
  return r >= 0 && r <= 14 ? r : -3;
}

// An optional "+" or "-" and then hexadecimal digits; false when the digits
// are missing. The value wraps modulo 2^64.
bool signed_hex(const std::string& text, bool emptyIsZero, int64_t& value) {
  if (text.empty() && emptyIsZero) {
    value = 0;
    return true;
  }
  std::string digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.erase(0, 1);
  }
  if (!cpu68_AsmIsHex(digits)) return false;
  const uint64_t magnitude = cpu68_AsmHexValue(digits);
  // The subtraction is done unsigned, where wrapping is defined: "-4" becomes FFFFFFFFFFFFFFFC,
  // which reads as -4 when signed.
  value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

bool fits(int64_t value, int bits) {
  const int64_t limit = int64_t{1} << (bits - 1);
  return value >= -limit && value < limit;
}

// Absolute address or memory indirect by the size of the address.
cpu68_AsmOperand absolute(uint64_t a, int64_t baseMode) {
  // The mode rises by 10 hex for each wider field. With base AE, address 1234 gives mode BE and a
  // two-byte argument.
  if (a < 0x100) return {baseMode, static_cast<int64_t>(a), 0};
  if (a < 0x10000) return {baseMode + 0x10, static_cast<int64_t>(a), 64};
  if (a < 0x100000000) return {baseMode + 0x20, static_cast<int64_t>(a), 128};
  return {baseMode + 0x30, static_cast<int64_t>(a), 192};
}

uint64_t size_mask(int sizeCode) {
  switch (sizeCode) {
    case 0: return 0xFF;
    case 64: return 0xFFFF;
    case 128: return 0xFFFFFFFF;
    default: return ~uint64_t{0};
  }
}

cpu68_AsmOperand immediate(const std::string& afterHash, int sizeCode) {
  std::string text = cpu68_AsmCollapse(afterHash);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  const uint64_t mask = size_mask(sizeCode);
  uint64_t v;
  if (!text.empty() && text[0] == '-') {
    const std::string digits = text.substr(1);
    if (!cpu68_AsmIsHex(digits)) return kRefused;
    const uint64_t m = cpu68_AsmHexValue(digits);
    if (m == 0) return mode_only(0);
    // -1 to -8 need no argument: they become modes 15 down to 8, next to modes 0 to 7 for the
    // values 0 to 7.
    if (m <= 8) return mode_only(static_cast<int64_t>(16 - m));
    // Below the size's signed minimum the two's complement would wrap into an
    // unrelated positive number: "#-FF" at size B must not become "#1".
    if (m > (mask >> 1) + 1) return kRefused;
    v = (0 - m) & mask;
  } else {
    if (!cpu68_AsmIsHex(text)) return kRefused;
    v = cpu68_AsmHexValue(text);
    if (v > mask) return kRefused;
  }
  // The unsigned spelling of -8 to -1 gets the same short modes. At size W, FFFE is at least FFF8,
  // and its low four bits give mode 14, just as "#-2" does.
  if (v >= mask - 7) return mode_only(static_cast<int64_t>((v ^ (mask & ~uint64_t{15})) & 15));
  if (sizeCode == 192 && (v >> 63)) return {0x4F, static_cast<int64_t>(v), 192};
  if (v < 8) return mode_only(static_cast<int64_t>(v));
  // Modes 1F, 2F, 3F and 4F are free for immediates because the register modes in those rows stop
  // at E. From here the value alone chooses the field, so "#12" takes one byte even at size X.
  if (v < 0x100) return {0x1F, static_cast<int64_t>(v), 0};
  if (v < 0x10000) return {0x2F, static_cast<int64_t>(v), 64};
  if (v < 0x100000000) return {0x3F, static_cast<int64_t>(v), 128};
  return {0x4F, static_cast<int64_t>(v), 192};
}

// d(Rr): displacement from R0..RD, SP or PC.
cpu68_AsmOperand displacement(const std::string& text, size_t open) {
  const int r = cpu68_AsmRegister(text.substr(open + 1, text.size() - open - 2));
  int64_t d;
  if (r < 0 || !signed_hex(text.substr(0, open), false, d)) return kRefused;
  const int64_t field = static_cast<int64_t>(static_cast<uint64_t>(d));
  // The displacement is signed, so the field has to keep the sign: "-4(R2)" gives mode 62 with FC,
  // but "80(R2)" does not fit a signed byte and gives mode 72 with 0080. PC is allowed here and
  // makes the low digit F.
  if (fits(d, 8)) return {0x60 + r, field & 0xFF, 0};
  if (fits(d, 16)) return {0x70 + r, field & 0xFFFF, 64};
  if (fits(d, 32)) return {0x80 + r, field & 0xFFFFFFFF, 128};
  return {0x90 + r, field, 192};
}

// d(Rx,Rr): base Rr (R0..RD), index Rx (any register), signed displacement.
cpu68_AsmOperand indexed(const std::string& text, size_t open, size_t comma) {
  const int x = cpu68_AsmRegister(text.substr(open + 1, comma - open - 1));
  const int r = cpu68_AsmRegister(text.substr(comma + 1, text.size() - comma - 2));
  int64_t d;
  // A missing displacement counts as zero, so "(R1,R2)" is accepted. The base stops at 13 because
  // the modes ending in E and F in rows A0 to D0 belong to absolute and memory indirect addresses.
  if (x < 0 || r < 0 || r > 13 || !signed_hex(text.substr(0, open), true, d)) return kRefused;
  const uint64_t ux = static_cast<uint64_t>(x);
  const uint64_t ud = static_cast<uint64_t>(d);
  // The index register takes the top four bits of the field and the displacement the rest, which
  // is why the limits are 4, 12, 28 and 60 bits. "10(R3,R5)" needs the 12-bit form: mode B5 with
  // 3010.
  if (fits(d, 4)) return {0xA0 + r, static_cast<int64_t>(ux << 4 | (ud & 0xF)), 0};
  if (fits(d, 12)) {
    const int64_t value = static_cast<int64_t>(ux << 12 | (ud & 0xFFF));
    logline("EA", "offset = " + std::to_string(ud & 0xFFF) + ", reg1 = " + std::to_string(x) +
                      "full = " + std::to_string(value));
    return {0xB0 + r, value, 64};
  }
  if (fits(d, 28)) return {0xC0 + r, static_cast<int64_t>(ux << 28 | (ud & 0xFFFFFFF)), 128};
  // The widest field holds 60 bits; a larger displacement would be cut silently.
  if (!fits(d, 60)) return kRefused;
  return {0xD0 + r, static_cast<int64_t>(ux << 60 | (ud & 0xFFFFFFFFFFFFFFF)), 192};
}

// (Rx,Rr*M): M a register R0..RD or "#" and a factor up to 24 bits.
cpu68_AsmOperand scaled(const std::string& text, size_t comma, size_t star) {
  const int x = cpu68_AsmRegister(text.substr(1, comma - 1));
  const int r = cpu68_AsmRegister(text.substr(comma + 1, star - comma - 1));
  const std::string factor = text.substr(star + 1, text.size() - star - 2);
  if (x < 0 || r < 0 || r > 13) return kRefused;
  const uint64_t ux = static_cast<uint64_t>(x);
  if (!factor.empty() && factor[0] == '#') {
    const std::string digits = factor.substr(1);
    if (!cpu68_AsmIsHex(digits)) return kRefused;
    const uint64_t m = cpu68_AsmHexValue(digits);
    // The three forms share mode 50 + r, so the digit after the index register tells them apart: 0
    // to D is a factor register, E a one-byte factor, F a 24-bit factor. "(R1,R2*#10)" gives 1E10
    // and "(R1,R2*#100)" gives 1F000100.
    if (m < 0x100) return {0x50 + r, static_cast<int64_t>(ux << 12 | 0xE00 | m), 64};
    if (m <= 0xFFFFFF) return {0x50 + r, static_cast<int64_t>(ux << 28 | 0xF000000 | m), 128};
    return kRefused;
  }
  const int m = cpu68_AsmRegister(factor);
  // A factor register above 13 would put E or F in the digit that marks a constant factor.
  if (m < 0 || m > 13) return kRefused;
  return {0x50 + r, static_cast<int64_t>(ux << 4 | static_cast<uint64_t>(m)), 0};
}

}  // namespace

std::string cpu68_AsmCollapse(const std::string& text) {
  // Single blanks inside the text remain, so a piece cut out at a comma may again begin or end
  // with one and has to be collapsed anew.
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Stays set once a number was too long, even if another parser then tries the same text, so the
// caller can refuse the whole line with the right message.
bool cpu68_AsmLongNumber = false;

namespace {

// Notes a run of digits with more than 16 after its leading zeros.
bool too_long(const std::string& digits) {
  // Leading zeros do not count: a 1 after twenty zeros is accepted, while 17 digits starting with
  // 1 are not, since the top digit would be shifted out of 64 bits.
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos || digits.size() - first <= 16) return false;
  cpu68_AsmLongNumber = true;
  return true;
}

}  // namespace

bool cpu68_AsmIsHex(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (hex_digit(c) < 0) return false;
  // A number that is too long is reported as not hexadecimal, and the flag is set as a side effect
  // of the test.
  return !too_long(text);
}

// Reads up to the first character that is no digit and ignores the rest; without a leading digit
// the result is 0. Callers that need the whole text to be a number test it with cpu68_AsmIsHex
// first.
uint64_t cpu68_AsmHexValue(const std::string& text) {
  uint64_t value = 0;
  size_t k = 0;
  for (; k < text.size(); ++k) {
    const int d = hex_digit(text[k]);
    if (d < 0) break;
    value = value << 4 | static_cast<uint64_t>(d);
  }
  too_long(text.substr(0, k));
  return value;
}

int cpu68_AsmRegister(const std::string& text) {
  // One character after R is a hexadecimal digit and two are decimal, so RA and R10 are the same
  // register. RE equals SP and RF equals PC; R16 and above are refused.
  if (text.size() == 2 && text[0] == 'R' && hex_digit(text[1]) >= 0) return hex_digit(text[1]);
  if (text.size() == 3 && text[0] == 'R' && text[1] >= '0' && text[1] <= '9' && text[2] >= '0' && text[2] <= '9') {
    const int n = (text[1] - '0') * 10 + (text[2] - '0');
    return n < 16 ? n : -3;
  }
  if (text == "SP") return 14;
  if (text == "PC") return 15;
  return -3;
}

int cpu68_AsmFPRegister(const std::string& text) {
  if (text.size() == 3 && text[0] == 'F' && text[1] == 'P' && hex_digit(text[2]) >= 0) return hex_digit(text[2]);
  return -3;
}

namespace {

int64_t list_mask(const std::string& text, bool fp) {
  const std::string t = cpu68_AsmCollapse(text);
  if (t.size() < 2 || t.front() != '<' || t.back() != '>') return -3;
  std::string inside;
  // Commas are dropped and SP and PC become the digits E and F, so that one character stands for
  // one register. "<R01,SP>" is reduced to "01E" and gives the mask 4003.
  for (char c : t.substr(1, t.size() - 2))
    if (c != ',') inside += c;
  if (fp) {
    if (starts_with(inside, "FP")) inside.erase(0, 2);
  } else {
    for (size_t p; (p = inside.find("SP")) != std::string::npos;) inside.replace(p, 2, "E");
    for (size_t p; (p = inside.find("PC")) != std::string::npos;) inside.replace(p, 2, "F");
    // Just a leading R is removed; an R further on is no digit and refuses the list. An empty list
    // "<>" gives mask 0, and a repeated register sets its bit once.
    if (starts_with(inside, "R")) inside.erase(0, 1);
  }
  int64_t mask = 0;
  for (char c : inside) {
    const int d = hex_digit(c);
    if (d < 0) return -3;
    mask |= int64_t{1} << d;
  }
  return mask;
}

}  // namespace

int64_t cpu68_AsmRegList(const std::string& text) { return list_mask(text, false); }
int64_t cpu68_AsmFPRegList(const std::string& text) { return list_mask(text, true); }

cpu68_AsmSized cpu68_AsmSize(const std::string& text, int defaultSize) {
  const std::string t = cpu68_AsmCollapse(text);
  if (t.empty() || t[0] != '.') return {t, defaultSize};
  // Stays -1 for a lone dot or an unknown letter, which the caller has to check. Text without a
  // dot gets the default size instead.
  int size = -1;
  if (t.size() >= 2) {
    switch (t[1]) {
      case 'B': size = 0; break;
      case 'W': size = 64; break;
      case 'L': size = 128; break;
      case 'X': size = 192; break;
      default: break;
    }
  }
  return {cpu68_AsmCollapse(t.size() > 2 ? t.substr(2) : ""), size};
}

size_t cpu68_AsmFindComma(const std::string& text) {
  int parentheses = 0;
  int brackets = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '(': ++parentheses; break;
      case ')': --parentheses; break;
      case '<': ++brackets; break;
      case '>': --brackets; break;
      case ',':
        // Commas inside an indexed operand or a register list do not separate operands. The result
        // is one past the comma, so 0 can mean none: "4(R1,R2),R3" gives 9, with 8 characters
        // before the comma and R3 starting at 9.
        if (parentheses == 0 && brackets == 0) return i + 1;
        break;
      default: break;
    }
  }
  return 0;
}

cpu68_AsmConditionResult cpu68_AsmCondition(const std::string& text, int mode) {
  // The second number is how many characters the condition took, so the caller knows where the
  // rest begins. In mode 1 code 1 belongs to SR, and F is therefore refused there; in mode 2 RA is
  // another name for F.
  if (!text.empty() && text[0] == 'T') return {0, 1};
  if (!text.empty() && text[0] == 'F') return {mode == 1 ? -3 : 1, 1};
  const std::string two = text.substr(0, 2);
  if (two == "RA") return {mode == 1 ? 0 : mode == 2 ? 1 : -3, 2};
  if (two == "SR") return {mode == 1 ? 1 : -3, 2};
  static const char* const names[14] = {"CC", "CS", "EQ", "NE", "LS", "HI", "PL",
                                        "MI", "VC", "VS", "GE", "LT", "GT", "LE"};
  // The position in the table is the encoding: CC is 2, EQ is 4 and LE is 15. Changing the order
  // changes the code that is assembled.
  for (int i = 0; i < 14; ++i)
    if (two == names[i]) return {i + 2, 2};
  return {-3, 2};
}

int cpu68_AsmStoreArgument(int64_t value, uint64_t address, int64_t width) {
  const int64_t a = static_cast<int64_t>(address);
  // The width is a minimum: 1234 with width 0 is stored as a word. A negative value falls through
  // to eight bytes. Callers must step on by the returned count and must not call this for an
  // operand whose width is -1.
  if (value >= 0 && value <= 0xFF && width == 0) {
    mmu_SetByte(a, static_cast<uint64_t>(value), true);
    return 1;
  }
  if (value >= 0 && value <= 0xFFFF && (width == 0 || width == 64)) {
    mmu_SetWord(a, static_cast<uint64_t>(value), true);
    return 2;
  }
  if (value >= 0 && value <= 0xFFFFFFFF && width <= 128) {
    mmu_SetLong(a, static_cast<uint64_t>(value), true);
    return 4;
  }
  logline("cpu68_AsmStoreArgument", qv64_asm::hexbare(static_cast<uint64_t>(value)));
  mmu_SetExtended(a, static_cast<uint64_t>(value), true);
  return 8;
}

cpu68_AsmOperand cpu68_AsmEA(const std::string& input, int kind, int sizeCode, bool srAllowed) {
  const std::string text = cpu68_AsmCollapse(input);
  const bool control = kind == ASM_CONTROL;

  const int reg = cpu68_AsmRegister(text);
  if (reg >= 0 && reg <= 14) return control ? kRefused : mode_only(0x10 + reg);
  const int fp = cpu68_AsmFPRegister(text);
  if (fp >= 0) return control ? kRefused : mode_only(0xE0 + fp);
  // Mode 1F means a one-byte immediate in a source, so VOID can share it only as a destination.
  if (text == "VOID") return kind == ASM_DESTINATION ? mode_only(0x1F) : kRefused;
  if (text == "SR" || text == "CCR") {
    // As a destination, SR needs a size of B or W unless the caller allows it for larger ones.
    if (kind == ASM_SOURCE || (kind == ASM_DESTINATION && (sizeCode < 128 || srAllowed))) return mode_only(0x5E);
    return kRefused;
  }
  if (text == "USP") return control ? kRefused : mode_only(0x5F);

  const size_t n = text.size();
  const size_t comma = text.find(',');
  const size_t star = text.find('*');
  const size_t open = text.find('(');
  const bool hasComma = comma != std::string::npos;
  const bool hasStar = star != std::string::npos;

  if (n >= 2 && text.front() == '(' && text.back() == ')') {
    const std::string inside = text.substr(1, n - 2);
    // Digits are tried before registers: "(A0)" is memory indirect through address A0, because a
    // register needs its R. Text with a comma or star falls through to the indexed and scaled
    // forms below.
    if (cpu68_AsmIsHex(inside)) return absolute(cpu68_AsmHexValue(inside), 0xAF);
    if (!hasComma && !hasStar) {
      const int r = base_register(inside);
      return r < 0 ? kRefused : mode_only(0x20 + r);
    }
  } else if (n >= 3 && text.front() == '(' && ends_with(text, ")+")) {
    const int r = base_register(text.substr(1, n - 3));
    return r < 0 ? kRefused : mode_only(0x30 + r);
  } else if (n >= 3 && starts_with(text, "-(") && text.back() == ')') {
    const int r = base_register(text.substr(2, n - 3));
    return r < 0 ? kRefused : mode_only(0x40 + r);
  }

  if (!text.empty() && text[0] == '#') return kind == ASM_SOURCE ? immediate(text.substr(1), sizeCode) : kRefused;

  if (text.find_first_of(",#()*") != std::string::npos) {
    const bool closes = n > 0 && text.back() == ')';
    // By now the plain register forms are gone, so a displacement needs text before the
    // parenthesis. A scaled operand must start with the parenthesis and cannot have one.
    if (!hasStar && !hasComma && open != std::string::npos && open > 0 && closes) return displacement(text, open);
    if (!hasStar && hasComma && open != std::string::npos && open < comma && closes) return indexed(text, open, comma);
    if (open == 0 && hasComma && hasStar && comma < star && closes) return scaled(text, comma, star);
    return kRefused;
  }

  // Bare digits are an address, not a constant: "12" is mode AE with 12, while "#12" is the
  // immediate.
  if (cpu68_AsmIsHex(text)) return absolute(cpu68_AsmHexValue(text), 0xAE);
  return kRefused;
}
