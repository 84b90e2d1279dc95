// The register displays of Ctrl-E, "#", Ctrl-F, "S" and "T".
#include <bit>
#include <string>

#include "cpu/registers.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"
#include "utilities/hex.h"
#include "utilities/numbers.h"

namespace {

void put(Text& t, std::string_view s) { t.Elements.insert(t.Elements.end(), s.begin(), s.end()); }

// Byte 17 switches inverse on and off again, so it must stand on both sides of the label.
void inverse(Text& t, std::string_view label) {
  t.Elements.push_back(17);
  put(t, label);
  t.Elements.push_back(17);
}

// A flag letter: capital and inverse when set, small when clear.
void flag(Text& t, int64_t sr, int64_t bit, char set, char clear) {
  if (sr & bit) {
    inverse(t, std::string(1, set));
  } else {
    t.Elements.push_back(static_cast<uint8_t>(clear));
  }
}

std::string reg(int core, int index) { return hexstring16(cpu68_GetRegister(core, index)); }

}  // namespace

// The separator goes before each register but the first, with a new line at R4, R8 and R12. R12
// and R13 thus share the last line with the two stack pointers.
Text cpu_RegisterDisplay(int core) {
  Text t;
  for (int r = 0; r < 14; ++r) {
    if (r > 0) t.Elements.push_back(r % 4 == 0 ? 13 : ' ');
    put(t, "R" + std::string(1, static_cast<char>(hexdigit(unsigned(r)))) + "=" + reg(core, r));
  }
  int64_t sr = cpu68_GetRegister(core, REG_SR);
  // REG_SP is the stack pointer in use. The S bit tells whose it is: that one gets the inverse
  // label, and the other comes from its saved register.
  if (sr & SR_S) {
    inverse(t, "SSP");
    put(t, "=" + reg(core, REG_SP) + "usp=" + reg(core, REG_USP));
  } else {
    put(t, "ssp=" + reg(core, REG_SSP));
    inverse(t, "USP");
    put(t, "=" + reg(core, REG_SP));
  }
  t.Elements.push_back(13);
  put(t, "PC=" + reg(core, REG_PC) + " SR=" + hexstring16(sr) + "  I=" +
             hexstring2((sr & SR_IM) >> SR_IM_SHIFT) + "  SSR=");
  // A clear S bit shows "u" for user mode, not a small "s".
  flag(t, sr, SR_S, 'S', 'u');
  flag(t, sr, SR_R, 'R', 'r');
  flag(t, sr, SR_E, 'E', 'e');
  put(t, "  CCR=");
  flag(t, sr, SR_N, 'N', 'n');
  flag(t, sr, SR_Z, 'Z', 'z');
  flag(t, sr, SR_V, 'V', 'v');
  flag(t, sr, SR_C, 'C', 'c');
  put(t, "  Core=" + std::to_string(core));
  return t;
}

Text cpu_FPRegisterDisplay(int core) {
  Text t;
  for (int i = 0; i < 16; ++i) {
    // The register's 64 bits are reinterpreted, not converted: $3FF0000000000000 shows as 1.
    double value = std::bit_cast<double>(cpu68_GetRegister(core, REG_FP0 + i));
    std::string v = doubletext(value);
    // Pads or cuts to 21 characters to keep the three columns aligned.
    v.resize(21, ' ');
    put(t, "FP" + std::string(1, static_cast<char>(hexdigit(unsigned(i)))) + "=" + v);
    t.Elements.push_back(i % 3 == 2 ? 13 : ' ');
  }
  put(t, "Core=" + std::to_string(core));
  return t;
}
