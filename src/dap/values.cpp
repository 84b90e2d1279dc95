/*
 * Turns values into text and back for the debugger protocol: memory bytes as base64, addresses as
 * hexadecimal, and core 0's registers and flags as named variables. Listing a scope and setting
 * one of its variables walk the same tables and names, so whatever is listed can also be set.
 * Nothing is cached here: the values are read from the processor at the time of the call.
 */
#include "dap/values.h"

#include <bit>
#include <charconv>
#include <cerrno>
#include <cstdlib>

#include "cpu/registers.h"
#include "utilities/hex.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a base64 character, or -1 outside the alphabet. '=' also gives -1, so padding
// in the middle of a text makes the decoder refuse it.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The integer registers in the order of the register display.
struct Named {
  const char* Name;
  int Index;
};
const Named kRegisters[] = {
    {"R0", 0},   {"R1", 1},   {"R2", 2},   {"R3", 3},   {"R4", 4},      {"R5", 5},      {"R6", 6},
    {"R7", 7},   {"R8", 8},   {"R9", 9},   {"R10", 10}, {"R11", 11},    {"R12", 12},    {"R13", 13},
    {"SP", REG_SP}, {"PC", REG_PC}, {"SR", REG_SR}, {"USP", REG_USP}, {"SSP", REG_SSP},
};

struct Flag {
  const char* Name;
  int64_t Mask;
};
const Flag kFlags[] = {{"C", SR_C}, {"V", SR_V}, {"Z", SR_Z}, {"N", SR_N},
                       {"E", SR_E}, {"R", SR_R}, {"S", SR_S}, {"IM", SR_IM}};

// SR_IM covers several bits and is shifted down to a plain number; the other masks give 0 or 1.
int64_t flag_value(int64_t sr, const Flag& f) {
  return f.Mask == SR_IM ? (sr & SR_IM) >> SR_IM_SHIFT : (sr & f.Mask) != 0;
}

std::string fp_name(int k) { return "FP" + std::to_string(k); }

double fp_value(int k) { return std::bit_cast<double>(cpu68_GetRegister(0, REG_FP0 + k)); }

// The shortest text that reads back as the same double, with a decimal point.
std::string fp_text(double d) {
  char buffer[64];
  // to_chars writes no terminating zero, so the length comes from result.ptr. The shortest form of
  // a double has at most 24 characters and fits the buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  return std::string(buffer, result.ptr);
}

// Adds surrounding spaces and a leading minus to what dap_ParseAddress takes; the minus comes
// before the prefix, as in "-$10".
std::optional<int64_t> parse_hex(const std::string& text) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  bool negative = !t.empty() && t.front() == '-';
  if (negative) t.remove_prefix(1);
  std::optional<int64_t> v = dap_ParseAddress(t);
  if (!v) return v;
  // Negated as unsigned, because negating the lowest int64_t would overflow. "-1" becomes
  // $FFFFFFFFFFFFFFFF.
  return negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(*v)) : *v;
}

}  // namespace

// Three bytes become four characters, and a short last group is filled up with '='. The single
// byte $4D gives n = $4D0000, whose top two 6-bit groups are 19 and 16: "TQ==".
std::string dap_Base64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t k = 0; k < bytes.size(); k += 3) {
    uint32_t n = uint32_t(bytes[k]) << 16;
    if (k + 1 < bytes.size()) n |= uint32_t(bytes[k + 1]) << 8;
    if (k + 2 < bytes.size()) n |= bytes[k + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += k + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += k + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> dap_Base64Decode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // One character left over carries only 6 bits, less than a byte, so no encoder can have produced
  // this length.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<uint8_t> out;
  uint32_t n = 0;
  int bits = 0;
  for (char c : text) {
    int v = base64_value(c);
    if (v < 0) return std::nullopt;
    n = (n << 6) | static_cast<uint32_t>(v);
    bits += 6;
    // A byte is complete once 8 bits are waiting. For "TQ" there are 12 after the second
    // character, so n >> 4 gives $4D and the 4 spare bits are dropped. Older bits shifted up in n
    // are cut off by the cast.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(n >> bits));
    }
  }
  return out;
}

std::optional<int64_t> dap_ParseAddress(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '$') {
    text.remove_prefix(1);
  }
  // 16 digits fill the 64 bits; longer text is refused even when the extra digits are zeros. A
  // lone "$" is empty by now and refused too.
  if (text.empty() || text.size() > 16 || !ishex(text)) return std::nullopt;
  return hexvalue(text);
}

std::string dap_AddressText(int64_t address) { return "0x" + hexstringmin(address); }

std::vector<dap_Variable> dap_ScopeVariables(int scope) {
  std::vector<dap_Variable> out;
  if (scope == dap_ScopeRegisters) {
    for (const Named& r : kRegisters) out.push_back({r.Name, "$" + hexstring16(cpu68_GetRegister(0, r.Index))});
  } else if (scope == dap_ScopeFloat) {
    for (int k = 0; k < 16; ++k) out.push_back({fp_name(k), fp_text(fp_value(k))});
  } else if (scope == dap_ScopeFlags) {
    // Read once, so that all the flags shown belong to the same status register value.
    int64_t sr = cpu68_GetRegister(0, REG_SR);
    for (const Flag& f : kFlags) out.push_back({f.Name, std::to_string(flag_value(sr, f))});
  }
  return out;
}

std::optional<std::string> dap_SetScopeVariable(int scope, const std::string& name, const std::string& value,
                                                std::string& why) {
  if (scope == dap_ScopeRegisters) {
    for (const Named& r : kRegisters) {
      if (name != r.Name) continue;
      std::optional<int64_t> v = parse_hex(value);
      if (!v) {
        why = "not a hexadecimal number: " + value;
        return std::nullopt;
      }
      cpu68_SetRegister(0, r.Index, *v);
      // Answers with the register read back, not with the text given, so the client shows what the
      // processor now holds.
      return "$" + hexstring16(cpu68_GetRegister(0, r.Index));
    }
  } else if (scope == dap_ScopeFloat) {
    for (int k = 0; k < 16; ++k) {
      if (name != fp_name(k)) continue;
      // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
      // would refuse a good number.
      errno = 0;
      char* end = nullptr;
      double d = std::strtod(value.c_str(), &end);
      // Empty text needs its own test: strtod leaves end at the terminator there, as it does after
      // a complete number.
      if (value.empty() || *end != 0 || errno == ERANGE) {
        why = "not a number: " + value;
        return std::nullopt;
      }
      cpu68_SetRegister(0, REG_FP0 + k, std::bit_cast<int64_t>(d));
      return fp_text(fp_value(k));
    }
  } else if (scope == dap_ScopeFlags) {
    for (const Flag& f : kFlags) {
      if (name != f.Name) continue;
      int64_t top = f.Mask == SR_IM ? 31 : 1;
      char* end = nullptr;
      long v = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != 0 || v < 0 || v > top) {
        why = f.Mask == SR_IM ? "the interrupt mask takes 0 to 31" : "a flag takes 0 or 1";
        return std::nullopt;
      }
      // Only this flag's bits are cleared and set again; the rest of SR is written back as it was
      // read.
      int64_t sr = cpu68_GetRegister(0, REG_SR) & ~f.Mask;
      sr |= f.Mask == SR_IM ? int64_t{v} << SR_IM_SHIFT : (v ? f.Mask : 0);
      cpu68_SetRegister(0, REG_SR, sr);
      return std::to_string(flag_value(sr, f));
    }
  }
  // Reached for an unknown scope as well as for a name the scope does not have.
  why = "no variable " + name + " here";
  return std::nullopt;
}
