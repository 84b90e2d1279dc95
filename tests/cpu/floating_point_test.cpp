/*
 * Runs the floating-point commands of core 0 through single guest instructions and checks the
 * stored result, the flags, the PC and, where a command can fail, the exception. Most tests walk a
 * table: SetUp gives each row a new start, run2 loads FP1, FP2 and SR and executes, and the
 * expectations read the registers back. Registers hold 64-bit integers, so bits and value convert
 * every double on its way in and out. The later tests build their own instruction bytes for
 * integer conversion, clearing and register lists.
 */
#include <bit>
#include <cmath>
#include <limits>

#include "guest.h"

namespace {



// Operand bytes: 0xE0 plus the register number, so 0xE3 further down is FP3.
constexpr int FP1 = 0xE1, FP2 = 0xE2;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Comparing patterns instead of doubles tells -0.0 from 0.0, which == treats as equal.
int64_t bits(double d) { return std::bit_cast<int64_t>(d); }
double value(int64_t p) { return std::bit_cast<double>(p); }

// FP1 = s, FP2 = d, flags in, then "01 nn E1 E2".
struct Inputs {
  double s, d;
  int64_t flags_in;
};

class FloatingPoint : public Guest {
 protected:
  // Only the low byte of the command number is encoded, after the prefix byte 0x01: 0x188 becomes
  // 01 88 E1 E2. A command with one operand leaves the last byte unread.
  void run2(int command, const Inputs& setup) {
    set(REG_FP0 + 1, bits(setup.s));
    set(REG_FP0 + 2, bits(setup.d));
    set(REG_SR, SR_S | setup.flags_in);
    exec({0x01, command & 0xFF, FP1, FP2});
  }
  double fp(int n) { return value(get(REG_FP0 + n)); }
};

TEST_F(FloatingPoint, ArithmeticAndFlags) {
  struct Case {
    const char* what;
    int command;
    Inputs in;
    double expect;
    const char* expect_flags;
  };
  // The operation is d op s with the result in FP2: FPDIV with s = 3 and d = 1 gives 1/3, and
  // FPEXP gives 2 to the 10th = 1024. N and Z follow the result, while V and C keep their input
  // state, as the FPADD row shows. INTTOFP takes an integer pattern, so its input is written as
  // the double with those bits; 2^53 + 1 lies halfway between two doubles and goes to the even
  // one, 2^53.
  const Case cases[] = {
      {"FPADD", 0x188, {1.5, 2.25, SR_V | SR_C}, 3.75, "nzVC"},
      {"FPSUB of equal values is +0", 0x189, {2.5, 2.5, SR_N}, 0.0, "nZvc"},
      {"FPMUL", 0x18B, {3.0, -2.0, 0}, -6.0, "Nzvc"},
      {"FPDIV", 0x18C, {3.0, 1.0, 0}, 1.0 / 3.0, "nzvc"},
      {"FPMOD takes the sign of d", 0x18D, {2.0, -7.5, 0}, -1.5, "Nzvc"},
      {"FPEXP is d to the power s", 0x18E, {10.0, 2.0, 0}, 1024.0, "nzvc"},
      {"FPLOG of 8 to the base 2", 0x18F, {2.0, 8.0, 0}, std::log(8.0) / std::log(2.0), "nzvc"},
      {"INTTOFP", 0x180, {value(-1), 0, 0}, -1.0, "Nzvc"},
      {"INTTOFP of 2^53 + 1 rounds to nearest", 0x180, {value((int64_t{1} << 53) + 1), 0, 0}, 9007199254740992.0,
       "nzvc"},
      {"FPTRUNC", 0x198, {-2.7, 9.0, 0}, -2.0, "Nzvc"},
      {"FPFRAC", 0x199, {-2.75, 9.0, 0}, -0.75, "Nzvc"},
      {"FPABS of -0 is +0", 0x19A, {-0.0, 9.0, SR_N}, 0.0, "nZvc"},
      {"FPNEG of +0 is -0: N, not Z", 0x19B, {0.0, 9.0, 0}, -0.0, "Nzvc"},
      {"FPRECIP of 0 is infinite", 0x19C, {0.0, 9.0, 0}, kInf, "nzvc"},
      {"FPLOG10", 0x1B6, {1000.0, 9.0, 0}, std::log(1000.0) / 2.302585092994046, "nzvc"},
  };
  for (const auto& c : cases) {
    SetUp();
    run2(c.command, c.in);
    EXPECT_TRUE(no_exception()) << c.what;
    EXPECT_EQ(get(REG_PC), kCode + 4) << c.what;
    EXPECT_EQ(get(REG_FP0 + 2), bits(c.expect)) << c.what << ": " << fp(2);
    EXPECT_EQ(flags(), c.expect_flags) << c.what;
    EXPECT_EQ(get(REG_FP0 + 1), bits(c.in.s)) << c.what;
  }
}

// The table above expects exactly the quotient of two natural logarithms, which need not be 3. The
// tolerance is just over the spacing of doubles near 3 (2^-51, about 4.44e-16), so 3 or a direct
// neighbour passes.
TEST_F(FloatingPoint, LogarithmOfEightToTheBaseTwoIsThree) {
  run2(0x18F, {2.0, 8.0, 0});
  EXPECT_NEAR(fp(2), 3.0, 4.5e-16);
}

// Each command number computes its own function (inputs chosen so that no
// two functions agree).
TEST_F(FloatingPoint, FunctionsByCommandNumber) {
  struct Case {
    int command;
    double (*f)(double);
    double x;
  };
  // acosh needs an input of at least 1; at 0.5 it would give NaN, which equals nothing, and the
  // comparison would fail.
  const Case cases[] = {
      {0x1A0, [](double x) { return std::sin(x); }, 0.5},   {0x1A1, [](double x) { return std::cos(x); }, 0.5},
      {0x1A2, [](double x) { return std::tan(x); }, 0.5},   {0x1A3, [](double x) { return std::asin(x); }, 0.5},
      {0x1A4, [](double x) { return std::acos(x); }, 0.5},  {0x1A5, [](double x) { return std::atan(x); }, 0.5},
      {0x1A6, [](double x) { return std::sinh(x); }, 0.5},  {0x1A7, [](double x) { return std::cosh(x); }, 0.5},
      {0x1A8, [](double x) { return std::tanh(x); }, 0.5},  {0x1A9, [](double x) { return std::asinh(x); }, 0.5},
      {0x1AA, [](double x) { return std::acosh(x); }, 1.5}, {0x1AB, [](double x) { return std::atanh(x); }, 0.5},
      {0x1B0, [](double x) { return std::sqrt(x); }, 2.0},  {0x1B1, [](double x) { return std::exp(x); }, 0.5},
      {0x1B2, [](double x) { return std::exp2(x); }, 0.5},  {0x1B3, [](double x) { return std::pow(10.0, x); }, 0.5},
      {0x1B4, [](double x) { return std::log(x); }, 0.5},   {0x1B5, [](double x) { return std::log2(x); }, 0.5},
  };
  for (const auto& c : cases) {
    SetUp();
    // FP2 starts at 0 and no expected result is 0, so a command that stores nothing fails.
    run2(c.command, {c.x, 0.0, 0});
    EXPECT_EQ(fp(2), c.f(c.x)) << std::hex << c.command;
  }
}

// Both signs of zero must raise the exception in FPDIV and FPMOD, with d left in FP2. FPRECIP
// differs: its row above expects infinity and no exception.
TEST_F(FloatingPoint, DivisionByZeroStoresNothing) {
  for (int command : {0x18C, 0x18D}) {
    for (double zero : {0.0, -0.0}) {
      SetUp();
      run2(command, {zero, 5.0, 0});
      EXPECT_TRUE(raised(CPU68_DIVISION_BY_ZERO)) << std::hex << command << " " << zero;
      EXPECT_EQ(fp(2), 5.0);
    }
  }
}

TEST_F(FloatingPoint, CompareAndTestFlags) {
  struct Case {
    const char* what;
    int command;
    Inputs in;
    const char* expect_flags;
  };
  // FPCMP compares d with s: 1 with 2 sets N and C. A difference that overflows to -infinity gives
  // the same flags, without V. NaN is reported differently by the two commands: FPCMP sets V,
  // FPTST sets C and keeps V for the infinities.
  const Case cases[] = {
      {"FPCMP 1 with 2", 0x18A, {2.0, 1.0, SR_Z | SR_V}, "NzvC"},
      {"FPCMP equal", 0x18A, {2.0, 2.0, SR_N | SR_C}, "nZvc"},
      {"FPCMP -1 with NaN", 0x18A, {kNaN, -1.0, 0}, "nzVc"},
      {"FPCMP 1 with -1", 0x18A, {-1.0, 1.0, 0}, "nzvc"},
      {"FPCMP -max with max overflows to -inf", 0x18A, {1.7e308, -1.7e308, 0}, "NzvC"},
      {"FPTST infinity", 0x191, {kInf, 0, SR_Z}, "nzVc"},
      {"FPTST -infinity", 0x191, {-kInf, 0, 0}, "NzVc"},
      {"FPTST NaN", 0x191, {kNaN, 0, SR_N}, "nzvC"},
      {"FPTST -0", 0x191, {-0.0, 0, SR_V}, "nZvc"},
      {"FPTST -1", 0x191, {-1.0, 0, 0}, "Nzvc"},
  };
  for (const auto& c : cases) {
    SetUp();
    run2(c.command, c.in);
    EXPECT_TRUE(no_exception()) << c.what;
    EXPECT_EQ(flags(), c.expect_flags) << c.what;
    EXPECT_EQ(fp(2) == c.in.d || std::isnan(c.in.d), true) << c.what;  // nothing stored
  }
  // FPTST has one operand.
  EXPECT_EQ(get(REG_PC), kCode + 3);
}

TEST_F(FloatingPoint, ConversionToInteger) {
  struct Case {
    const char* what;
    double s;
    bool fits;
    int64_t expect;
  };
  const double two63 = 9223372036854775808.0;
  // Doubles just below 2^63 are 1024 apart, hence the expected 2^63 - 1024. The accepted range
  // excludes both ends, so -2^63 itself counts as not fitting.
  const Case cases[] = {
      {"-2.7 truncates", -2.7, true, -2},
      {"NaN is 0", kNaN, true, 0},
      {"the next double below 2^63", std::nextafter(two63, 0.0), true, 9223372036854774784},
      {"the next double above -2^63", std::nextafter(-two63, 0.0), true, -9223372036854774784},
      {"1e19", 1e19, false, 0},
      {"-2^63 itself", -two63, false, 0},
      {"infinity", kInf, false, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    set(REG_R0 + 2, 0x5555);
    set(REG_FP0 + 1, bits(c.s));
    set(REG_SR, SR_S | SR_N | SR_Z | SR_V);
    log_captured();
    exec({0x01, 0x81, FP1, 0x12});  // FPTOINT FP1,R2
    EXPECT_TRUE(no_exception()) << c.what;
    // A value that does not fit leaves the old 0x5555 in R2, sets V and logs a message, but raises
    // no exception. N and Z enter set and stay set in both outcomes, even for a result of 0 or -2.
    EXPECT_EQ(get(2), c.fits ? c.expect : 0x5555) << c.what;
    EXPECT_EQ(flags(), c.fits ? "NZvc" : "NZVc") << c.what;
    bool logged = log_captured().find("cpu68_CMD00_181: FP value does not fit in 64 bit integer\n") != std::string::npos;
    EXPECT_EQ(logged, !c.fits) << c.what;
  }
}

TEST_F(FloatingPoint, ClearAndOperandsOutsideFPRegisters) {
  set(REG_FP0 + 3, bits(-4.0));
  set(REG_SR, SR_S | SR_N);
  exec({0x01, 0x90, 0xE3});  // FPCLR FP3
  EXPECT_EQ(get(REG_FP0 + 3), 0);
  EXPECT_EQ(flags(), "nZvc");

  // FPADD (R4),R5: patterns in memory and in a general register.
  SetUp();
  set(4, kData);
  put64(kData, static_cast<uint64_t>(bits(0.25)));
  set(5, bits(1.0));
  exec({0x01, 0x88, 0x24, 0x15});
  EXPECT_EQ(value(get(5)), 1.25);

  // An immediate cannot be the destination.
  SetUp();
  exec({0x01, 0x88, FP1, 0x2F, 0x00, 0x00});
  EXPECT_TRUE(raised(CPU68_ILLEGAL_INSTRUCTION));
}

TEST_F(FloatingPoint, PushAndPopRegisterLists) {
  // Bit n of the mask names FPn. Four registers of 8 bytes move SP by 32.
  const int mask = 0x8421;  // FP0, FP5, FP10, FP15
  for (int n = 0; n < 16; ++n) set(REG_FP0 + n, bits(n + 0.5));
  exec({0x01, 0x82, mask >> 8, mask & 0xFF, 0x4E});  // FPPUSHM -(SP)
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(get(REG_SP), kSupervisorStack - 32);
  EXPECT_EQ(value(static_cast<int64_t>(get64(kSupervisorStack - 8))), 0.5);    // FP0 highest
  EXPECT_EQ(value(static_cast<int64_t>(get64(kSupervisorStack - 32))), 15.5);  // FP15 lowest
  EXPECT_NE(log_captured().find("cpu68_CMD00_183: reglist = 8421\n"), std::string::npos);
  EXPECT_NE(log_captured().find("cpu68_CMD00_183: adrmode = 4E\n"), std::string::npos);

  // Zeroed registers show what the pop really loads: those outside the mask must still be 0
  // afterwards.
  for (int n = 0; n < 16; ++n) set(REG_FP0 + n, 0);
  // The pop has its address mode before the mask, the push after it.
  exec({0x01, 0x83, 0x3E, mask >> 8, mask & 0xFF});  // FPPOPM (SP)+
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(get(REG_SP), kSupervisorStack);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(fp(n), (mask >> n) & 1 ? n + 0.5 : 0.0) << n;
  EXPECT_NE(log_captured().find("cpu68_CMD00_184: adrmode = 3E\n"), std::string::npos);

  // To (R4): upwards from the address, R4 unchanged.
  set(4, kData);
  set(REG_FP0 + 1, bits(1.5));
  set(REG_FP0 + 2, bits(2.5));
  // Mask 0x0006 also fixes the bit order: read from the other end it would name FP13 and FP14,
  // whereas 0x8421 reads the same both ways.
  exec({0x01, 0x82, 0x00, 0x06, 0x24});  // FP1, FP2
  EXPECT_EQ(get(4), kData);
  EXPECT_EQ(value(static_cast<int64_t>(get64(kData))), 1.5);
  EXPECT_EQ(value(static_cast<int64_t>(get64(kData + 8))), 2.5);
}

// R4 points at the last 8 bytes of memory, so FP1 still fits and the store of FP2 at MMU_CPU_SIZE
// fails. Any nonzero exception code passes, provided that control reached the handler.
TEST_F(FloatingPoint, FailedRegisterListStoreRaisesItsError) {
  set(4, MMU_CPU_SIZE - 8);
  set(REG_FP0 + 1, bits(1.0));
  exec({0x01, 0x82, 0x00, 0x06, 0x24});  // the second cell lies beyond memory
  EXPECT_NE(get(REG_EXCEPTION), 0);
  EXPECT_EQ(get(REG_PC), kHandler);
}

}  // namespace
