// The floating-point instructions: operands are 64-bit patterns read as IEEE
// 754 doubles through ordinary effective addresses, so a value may live in an
// FP register, a general register or memory. Host arithmetic (round to
// nearest) and the host's math library give the results.
#include <bit>
#include <cmath>

#include "cpu/decode_cache.h"
#include "cpu/handlers.h"
#include "utilities/hex.h"
#include "utilities/log.h"

using namespace cpu68;

namespace {

// The three fields of a double: bit 63, bits 62 to 52 and bits 51 to 0. The sign mask serves FPABS
// and FPNEG, the other two let FPTST tell infinities from NaNs.
constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kExponent = uint64_t{0x7FF} << 52;
constexpr uint64_t kMantissa = (uint64_t{1} << 52) - 1;

// Reinterprets the bits without converting the number: 0x3FF0000000000000 becomes 1.0. INTTOFP
// needs a numeric cast instead.
inline double as_double(uint64_t pattern) { return std::bit_cast<double>(pattern); }
inline uint64_t as_pattern(double value) { return std::bit_cast<uint64_t>(value); }

// Source and destination, both of size X; the first EA byte goes to element 37.
struct Operands {
  // d.Value is what the destination held before; op_binary and op_fpcmp use it as their left
  // operand.
  cpu68_EA s, d;
  int64_t error;
};
// The source must be decoded first, because its EA byte comes before the destination's. Callers
// check error before they use either value.
inline Operands decode_two(bool sup) {
  Operands o;
  o.s = decode_first_extended(SIZE_X, ACCESS_SOURCE, sup);
  o.d = decode_next<SIZE_X, ACCESS_DESTINATION>(sup);
  o.error = first_error(o.s, o.d);
  return o;
}

// The flags come from the stored 64-bit pattern, not from a comparison of doubles. The status of
// the write goes straight to raise, as in the other handlers.
inline void store_nz(double result, int64_t location, bool sup) {
  raise(write_nz<SIZE_X>(as_pattern(result), location, sup));
}

// Two-operand arithmetic: d op s into the destination.
template <double (*F)(double d, double s), bool ZeroDivisor>
void op_binary() {
  // F and ZeroDivisor are template arguments, so each instruction gets its own handler with the
  // zero test compiled in or left out.
  bool sup = supervisor();
  Operands o = decode_two(sup);
  if (o.error != 0) return raise(o.error);
  double s = as_double(o.s.Value), d = as_double(o.d.Value);
  if constexpr (ZeroDivisor) {
    // Tested before F runs and before anything is stored, so the destination keeps its value. A
    // NaN divisor does not equal 0 and goes on to F.
    if (s == 0.0) return raise(CPU68_DIVISION_BY_ZERO);  // either sign
  }
  // The destination is the left operand: with s = 2 and d = 6, FPSUB stores 4 and FPDIV stores 3.
  store_nz(F(d, s), o.d.Location, sup);
}

double add(double d, double s) { return d + s; }
double sub(double d, double s) { return d - s; }
double mul(double d, double s) { return d * s; }
double div(double d, double s) { return d / s; }
// The result takes the sign of the dividend: -7 mod 3 is -1, not 2.
double mod(double d, double s) { return std::fmod(d, s); }
// Raises the destination to the source: d = 2 and s = 10 give 1024.
double power(double d, double s) { return std::pow(d, s); }
// The source is the base: d = 8 and s = 2 give about 3. A base of 1 divides by log(1) = 0 and
// yields an infinity or a NaN, not an exception.
double logarithm(double d, double s) { return std::log(d) / std::log(s); }

// One-operand functions: f(s) into the destination.
template <double (*F)(double)>
void op_unary() {
  // The destination is decoded like that of a two-operand instruction, but its old value is
  // ignored. An argument outside F's domain, such as -1 for FPSQRT, stores a NaN and raises
  // nothing.
  bool sup = supervisor();
  Operands o = decode_two(sup);
  if (o.error != 0) return raise(o.error);
  store_nz(F(as_double(o.s.Value)), o.d.Location, sup);
}

// Sign changes work on the pattern, so NaNs keep their payload.
template <uint64_t (*F)(uint64_t)>
void op_pattern() {
  bool sup = supervisor();
  Operands o = decode_two(sup);
  if (o.error != 0) return raise(o.error);
  raise(write_nz<SIZE_X>(F(o.s.Value), o.d.Location, sup));
}
uint64_t absolute(uint64_t p) { return p & ~kSignBit; }
// Flips the sign of zeros too: 0.0 becomes -0.0, which a subtraction from 0 would not give.
uint64_t negate(uint64_t p) { return p ^ kSignBit; }

double f_trunc(double x) { return std::trunc(x); }
// The fraction keeps the sign of x: -2.75 gives -0.75, as truncation goes towards zero.
double f_frac(double x) { return x - std::trunc(x); }
// Zero gives an infinity of the same sign; unlike FPDIV, this raises no division exception.
double f_recip(double x) { return 1.0 / x; }
// Angles are in radians, here and in the inverse functions.
double f_sin(double x) { return std::sin(x); }
double f_cos(double x) { return std::cos(x); }
double f_tan(double x) { return std::tan(x); }
double f_asin(double x) { return std::asin(x); }
double f_acos(double x) { return std::acos(x); }
double f_atan(double x) { return std::atan(x); }
double f_sinh(double x) { return std::sinh(x); }
double f_cosh(double x) { return std::cosh(x); }
double f_tanh(double x) { return std::tanh(x); }
double f_asinh(double x) { return std::asinh(x); }
double f_acosh(double x) { return std::acosh(x); }
double f_atanh(double x) { return std::atanh(x); }
double f_sqrt(double x) { return std::sqrt(x); }
double f_exp(double x) { return std::exp(x); }
double f_exp2(double x) { return std::exp2(x); }
double f_exp10(double x) { return std::pow(10.0, x); }
double f_log(double x) { return std::log(x); }
double f_log2(double x) { return std::log2(x); }
// The divisor is the natural logarithm of 10. The quotient can differ from std::log10 in the last
// bits, so exchanging the two would change results.
double f_log10(double x) { return std::log(x) / 2.302585092994046; }

// Compares the destination with the source and stores only flags: d = 1 and s = 3 give r = -2,
// which sets N and C; equal finite operands set Z alone.
void op_fpcmp() {
  bool sup = supervisor();
  Operands o = decode_two(sup);
  if (o.error != 0) return raise(o.error);
  double s = as_double(o.s.Value), d = as_double(o.d.Value);
  double r = d - s;
  // Every test with a NaN is false; the flags are exactly these tests.
  int64_t flags = 0;
  if (r < 0) flags |= SR_N;
  if (r == 0) flags |= SR_Z;
  if ((d < 0) != (s < 0) && (r < 0) != (d < 0)) flags |= SR_V;
  if (d < s) flags |= SR_C;
  // Replaces the low four bits as a group, so no flag of an earlier instruction survives; the rest
  // of SR stays.
  set_reg(REG_SR, (reg(REG_SR) & ~int64_t{0xF}) | flags);
}

void op_inttofp() {
  bool sup = supervisor();
  Operands o = decode_two(sup);
  if (o.error != 0) return raise(o.error);
  // The source counts as signed. Beyond 2^53 not every integer has a double, so 9007199254740993
  // is stored as 9007199254740992.
  store_nz(static_cast<double>(static_cast<int64_t>(o.s.Value)), o.d.Location, sup);
}

void op_fptoint() {
  bool sup = supervisor();
  Operands o = decode_two(sup);
  if (o.error != 0) return raise(o.error);
  // V is cleared before the range test, so that a flag left from an earlier instruction is not
  // taken for an overflow of this one.
  set_reg(REG_SR, reg(REG_SR) & ~int64_t{SR_V});
  double s = as_double(o.s.Value);
  // Doubles just below 2^63 in magnitude lie 1024 apart, hence the last digits of both limits. The
  // limits keep the cast below defined, since C++ leaves out-of-range conversions undefined.
  constexpr double kLowest = -9223372036854774784.0;  // the next double above -2^63
  constexpr double kHighest = 9223372036854774784.0;  // the next double below 2^63
  int64_t value = 0;
  // A NaN fails both range comparisons and would end in the overflow branch; the separate test
  // makes it store 0 instead.
  if (std::isnan(s)) {
    value = 0;
  } else if (s >= kLowest && s <= kHighest) {
    value = static_cast<int64_t>(s);  // truncates towards zero
  } else {
    // Infinities end here as well. The instruction finishes without an exception and without a
    // write, so the destination keeps its old value.
    set_reg(REG_SR, reg(REG_SR) | SR_V);
    logline("cpu68_CMD00_181", "FP value does not fit in 64 bit integer");
    return;
  }
  raise(cpu68_SetResultExtended(value, o.d.Location, sup));
}

void op_fpclr() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_DESTINATION> d;
  if (!open_operands<FirstEA::AtPC>(sup, d)) return;
  // The all-zero pattern is +0.0, so an integer 0 serves as the floating-point result.
  raise(write_nz<SIZE_X>(0, d.Location, sup));
}

void op_fptst() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_SOURCE> s;
  if (!open_operands<FirstEA::AtPC>(sup, s)) return;
  double v = as_double(s.Value);
  int64_t flags = 0;
  // Both comparisons use the number, not the pattern, so -0.0 sets Z and not N.
  if (v < 0) flags |= SR_N;
  if (v == 0) flags |= SR_Z;
  // An exponent of all ones marks a NaN if the mantissa is nonzero, reported in C, or else an
  // infinity, reported in V. Negative infinity thus sets N and V, a NaN only C.
  if ((s.Value & kExponent) == kExponent) flags |= (s.Value & kMantissa) ? SR_C : SR_V;
  set_reg(REG_SR, (reg(REG_SR) & ~int64_t{0xF}) | flags);
}

// FPMOVEM: the selected FP registers to or from consecutive 64-bit cells.
// -(Rr) walks down, every other mode up; (Rr)+ and -(Rr) move Rr once per
// register, so FPPOPM (SP)+ reads back what FPPUSHM -(SP) wrote.
void op_fpmovem_store() {
  bool sup = supervisor();
  uint64_t mask = 0;
  int64_t error = 0;
  // Here the register mask precedes the EA byte; op_fpmovem_load finds it after the EA and
  // whatever bytes that EA takes. The order of the fetches must follow this.
  if (!fetch<2>(sup, mask, error)) return raise(error);
  logline("cpu68_CMD00_183", "reglist = " + hexstring4(static_cast<int64_t>(mask)));
  int64_t ea = fetch_byte(sup);
  if (ea < 0) return raise(ea);
  logline("cpu68_CMD00_183", "adrmode = " + hexstring2(ea));
  cpu68_EA target = cpu68_DecodeEA(static_cast<int>(ea), SIZE_X, ACCESS_ADDRESS, sup);
  if (target.Error != 0) return raise(target.Error);
  // The high four bits of the EA byte are the addressing mode; mode 4 is -(Rr).
  const int64_t step = (ea >> 4) == 4 ? -8 : 8;
  int64_t address = target.Location;
  bool first = true;
  // FP0 goes first. With mask 0x0005 and SP = 0x1000, -(SP) puts FP0 at 0xFF8 and FP2 at 0xFF0,
  // and SP ends at 0xFF0.
  for (int n = 0; n < 16; ++n) {
    if (!((mask >> n) & 1)) continue;
    if (int64_t e = mmu_SetExtended(address, static_cast<uint64_t>(reg(REG_FP0 + n)), sup)) return raise(e);
    address += step;
    // Decoding the EA has already moved Rr for the first register, so only the later ones move it
    // again.
    if (!first) cpu68_Reapply(static_cast<int>(ea), SIZE_X);
    first = false;
  }
}

void op_fpmovem_load() {
  bool sup = supervisor();
  int64_t ea = fetch_byte(sup);
  if (ea < 0) return raise(ea);
  logline("cpu68_CMD00_184", "adrmode = " + hexstring2(ea));
  cpu68_EA source = cpu68_DecodeEA(static_cast<int>(ea), SIZE_X, ACCESS_ADDRESS, sup);
  if (source.Error != 0) return raise(source.Error);
  uint64_t mask = 0;
  int64_t error = 0;
  if (!fetch<2>(sup, mask, error)) return raise(error);
  logline("cpu68_CMD00_184", "reglist = " + hexstring4(static_cast<int64_t>(mask)));
  const int64_t step = (ea >> 4) == 4 ? -8 : 8;
  int64_t address = source.Location;
  bool first = true;
  // Runs from FP15 down, the reverse of the store, because the addresses now rise: mask 0x0005
  // from 0xFF0 loads FP2 there and FP0 from 0xFF8.
  for (int n = 15; n >= 0; --n) {
    if (!((mask >> n) & 1)) continue;
    // An unreadable cell ends the instruction rather than loading garbage.
    mmu_Extended cell = mmu_GetExtended(address, sup);
    // Registers loaded before the failing cell keep their new values.
    if (cell.Status != 0) return raise(cell.Status);
    set_reg(REG_FP0 + n, static_cast<int64_t>(cell.Value));
    address += step;
    if (!first) cpu68_Reapply(static_cast<int>(ea), SIZE_X);
    first = false;
  }
}

// The decode cache's forms (cpu/decode_cache.h) of the commands with
// register operands only: an FP register or a general one (R0 to RD, SP) as
// the source, an FP register as the destination. An extended command's
// bytes: the prefix, the command, the EA bytes; the first EA byte is what
// the instruction leaves in element 37.

// The register-file element of a register EA byte, or -1.
int register_element(unsigned ea) {
  if (ea >> 4 == 0xE) return REG_FP0 + static_cast<int>(ea & 15);
  if (ea >> 4 == 0x1 && (ea & 15) != 15) return static_cast<int>(ea & 15);
  return -1;
}

// Fills e for one or two EA bytes; with one, the same register is source and destination. The test
// of d rejects general registers as well as -1. On false, e is left untouched.
bool fp_registers(const uint8_t* bytes, int operands, cpu68_Decoded& e) {
  const int s = register_element(bytes[2]);
  const int d = operands == 2 ? register_element(bytes[3]) : s;
  if (s < 0 || d < REG_FP0) return false;
  e.A = static_cast<uint8_t>(s);
  e.B = static_cast<uint8_t>(d);
  e.Operand = bytes[2];
  return true;
}

// The cached forms receive SR as an argument and hand it on through cpu68::next, so flags are
// merged into that value and not into the register file.
CPU68_INLINE int64_t with_nz(int64_t sr, uint64_t pattern) {
  return (sr & ~(SR_N | SR_Z)) | nz_flags<SIZE_X>(pattern);
}

template <double (*F)(double d, double s)>
int fp_binary_cached(const cpu68_Decoded& e, int64_t sr) {
  // Both registers are read before the write, so source and destination may be the same. There is
  // no zero-divisor test here; the operations bound to this form are add, sub and mul.
  const uint64_t r = as_pattern(F(as_double(static_cast<uint64_t>(reg(e.B))), as_double(static_cast<uint64_t>(reg(e.A)))));
  set_reg(e.B, static_cast<int64_t>(r));
  return cpu68::next(e, with_nz(sr, r));
}

template <double (*F)(double d, double s)>
bool fp_binary_decoder(const uint8_t* bytes, bool, cpu68_Decoded& e) {
  if (!fp_registers(bytes, 2, e)) return false;
  // The length is 4 bytes: prefix, command and two EA bytes. FPCLR has a single EA byte and passes
  // 3.
  set_decoded(e, fp_binary_cached<F>, 4);
  return true;
}

// Has to set the same flags as op_fpcmp, since either may execute the same instruction; a change
// to one belongs in both.
int fpcmp_cached(const cpu68_Decoded& e, int64_t sr) {
  const double s = as_double(static_cast<uint64_t>(reg(e.A))), d = as_double(static_cast<uint64_t>(reg(e.B)));
  const double r = d - s;
  int64_t flags = 0;
  if (r < 0) flags |= SR_N;
  if (r == 0) flags |= SR_Z;
  if ((d < 0) != (s < 0) && (r < 0) != (d < 0)) flags |= SR_V;
  if (d < s) flags |= SR_C;
  return cpu68::next(e, (sr & ~int64_t{0xF}) | flags);
}

bool fpcmp_decoder(const uint8_t* bytes, bool, cpu68_Decoded& e) {
  if (!fp_registers(bytes, 2, e)) return false;
  set_decoded(e, fpcmp_cached, 4);
  return true;
}

int inttofp_cached(const cpu68_Decoded& e, int64_t sr) {
  // reg yields a signed integer, so negative sources convert as in op_inttofp. An FP register as
  // source has its bit pattern converted as an integer.
  const uint64_t r = as_pattern(static_cast<double>(reg(e.A)));
  set_reg(e.B, static_cast<int64_t>(r));
  return cpu68::next(e, with_nz(sr, r));
}

bool inttofp_decoder(const uint8_t* bytes, bool, cpu68_Decoded& e) {
  if (!fp_registers(bytes, 2, e)) return false;
  set_decoded(e, inttofp_cached, 4);
  return true;
}

int fpclr_cached(const cpu68_Decoded& e, int64_t sr) {
  set_reg(e.B, 0);
  return cpu68::next(e, with_nz(sr, 0));
}

bool fpclr_decoder(const uint8_t* bytes, bool, cpu68_Decoded& e) {
  if (!fp_registers(bytes, 1, e)) return false;
  set_decoded(e, fpclr_cached, 3);
  return true;
}

}  // namespace

// The first list holds the handlers, the second the decoders for the cache. Bindings without a
// second list have no cached form in this group.
const cpu68_Binding cpu68_BindInttofp{"INTTOFP", {op_inttofp}, {inttofp_decoder}};
const cpu68_Binding cpu68_BindFptoint{"FPTOINT", {op_fptoint}};
const cpu68_Binding cpu68_BindFpmovemStore{"FPMOVEM", {op_fpmovem_store}};
const cpu68_Binding cpu68_BindFpmovemLoad{"FPMOVEM", {op_fpmovem_load}};
const cpu68_Binding cpu68_BindFpadd{"FPADD", {op_binary<add, false>}, {fp_binary_decoder<add>}};
const cpu68_Binding cpu68_BindFpsub{"FPSUB", {op_binary<sub, false>}, {fp_binary_decoder<sub>}};
const cpu68_Binding cpu68_BindFpcmp{"FPCMP", {op_fpcmp}, {fpcmp_decoder}};
const cpu68_Binding cpu68_BindFpmul{"FPMUL", {op_binary<mul, false>}, {fp_binary_decoder<mul>}};
const cpu68_Binding cpu68_BindFpdiv{"FPDIV", {op_binary<div, true>}};
const cpu68_Binding cpu68_BindFpmod{"FPMOD", {op_binary<mod, true>}};
// FPEXP is the two-operand power and FPLOG takes its base from the source; FPEXPN and FPLOGN are
// the one-operand forms with base e.
const cpu68_Binding cpu68_BindFpexp{"FPEXP", {op_binary<power, false>}};
const cpu68_Binding cpu68_BindFplog{"FPLOG", {op_binary<logarithm, false>}};
const cpu68_Binding cpu68_BindFpclr{"FPCLR", {op_fpclr}, {fpclr_decoder}};
const cpu68_Binding cpu68_BindFptst{"FPTST", {op_fptst}};
const cpu68_Binding cpu68_BindFptrunc{"FPTRUNC", {op_unary<f_trunc>}};
const cpu68_Binding cpu68_BindFpfrac{"FPFRAC", {op_unary<f_frac>}};
// FPABS and FPNEG go through op_pattern and not op_unary, so no host arithmetic touches the value.
const cpu68_Binding cpu68_BindFpabs{"FPABS", {op_pattern<absolute>}};
const cpu68_Binding cpu68_BindFpneg{"FPNEG", {op_pattern<negate>}};
const cpu68_Binding cpu68_BindFprecip{"FPRECIP", {op_unary<f_recip>}};
const cpu68_Binding cpu68_BindFpsin{"FPSIN", {op_unary<f_sin>}};
const cpu68_Binding cpu68_BindFpcos{"FPCOS", {op_unary<f_cos>}};
const cpu68_Binding cpu68_BindFptan{"FPTAN", {op_unary<f_tan>}};
const cpu68_Binding cpu68_BindFpasin{"FPASIN", {op_unary<f_asin>}};
const cpu68_Binding cpu68_BindFpacos{"FPACOS", {op_unary<f_acos>}};
const cpu68_Binding cpu68_BindFpatan{"FPATAN", {op_unary<f_atan>}};
const cpu68_Binding cpu68_BindFpsinh{"FPSINH", {op_unary<f_sinh>}};
const cpu68_Binding cpu68_BindFpcosh{"FPCOSH", {op_unary<f_cosh>}};
const cpu68_Binding cpu68_BindFptanh{"FPTANH", {op_unary<f_tanh>}};
const cpu68_Binding cpu68_BindFpasinh{"FPASINH", {op_unary<f_asinh>}};
const cpu68_Binding cpu68_BindFpacosh{"FPACOSH", {op_unary<f_acosh>}};
const cpu68_Binding cpu68_BindFpatanh{"FPATANH", {op_unary<f_atanh>}};
const cpu68_Binding cpu68_BindFpsqrt{"FPSQRT", {op_unary<f_sqrt>}};
const cpu68_Binding cpu68_BindFpexpn{"FPEXPN", {op_unary<f_exp>}};
const cpu68_Binding cpu68_BindFpexp2{"FPEXP2", {op_unary<f_exp2>}};
const cpu68_Binding cpu68_BindFpexp10{"FPEXP10", {op_unary<f_exp10>}};
const cpu68_Binding cpu68_BindFplogn{"FPLOGN", {op_unary<f_log>}};
const cpu68_Binding cpu68_BindFplog2{"FPLOG2", {op_unary<f_log2>}};
const cpu68_Binding cpu68_BindFplog10{"FPLOG10", {op_unary<f_log10>}};
