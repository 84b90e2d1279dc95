// CPUREV, GETCLOCK, SETCLOCK, SECONDS to NANOSEC, RANDOM and RANDSEED. The
// values come from a replaceable clock source (cpu/clock_source.h).
#include <chrono>
#include <ctime>

#include "cpu/clock_source.h"
#include "cpu/handlers.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/random.h"

using namespace cpu68;

namespace {

// Counts from the system clock's 1970 epoch, which op_time_since_2001 relies on when it subtracts
// kEpoch2001. It follows the host's wall clock, so it can step back when the host's time is set.
int64_t host_nanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The C structure counts years from 1900 and months and weekdays from 0; the additions make
// January 1 and Sunday 1, so Saturday is 7.
cpu68_LocalTime host_local_time() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday + 1, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

uint64_t host_random() { return static_cast<uint64_t>(randomvalue(-1)); }

// Stays constant while source, a copy of it, may be replaced; cpu68_ResetClockSource restores from
// here.
constexpr cpu68_ClockSource kHostSource{host_nanoseconds, host_local_time, host_random, hostrandomseed};
cpu68_ClockSource source = kHostSource;

// Seconds from 1 January 1970 to 1 January 2001, both UTC.
constexpr int64_t kEpoch2001 = 978307200;

// Per is the number of units in a second and must divide 1000000000 evenly, as 1000000000 / Per is
// the divisor. A clock at 978307201500000000 leaves ns = 1500000000, which SECONDS stores as 1 and
// MILLISEC as 1500.
template <int64_t Per>
void op_time_since_2001() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC>(sup, dst)) return;
  // Nanoseconds since 2001 fit 64 bits until 2293; truncation as the
  // division does it is towards zero, which matches for times after 2001.
  const int64_t ns = source.Nanoseconds() - kEpoch2001 * 1000000000;
  raise(write_nz<SIZE_X>(static_cast<uint64_t>(ns / (1000000000 / Per)), dst.Location, sup));
}

void op_cpurev() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC>(sup, dst)) return;
  // A fixed value; the clock source is not asked.
  raise(write_nz<SIZE_X>(0x400000004, dst.Location, sup));
}

void op_getclock() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC>(sup, dst)) return;
  const cpu68_LocalTime t = source.LocalTime();
  // The year takes the top 16 bits, every other field one byte: Tuesday 5 March 2024, 14:30:15
  // packs to 0x07E80305030E1E0F.
  const uint64_t packed = static_cast<uint64_t>(t.Year) << 48 | static_cast<uint64_t>(t.Month) << 40 |
                          static_cast<uint64_t>(t.Day) << 32 | static_cast<uint64_t>(t.Weekday) << 24 |
                          static_cast<uint64_t>(t.Hour) << 16 | static_cast<uint64_t>(t.Minute) << 8 |
                          static_cast<uint64_t>(t.Second);
  raise(write_nz<SIZE_X>(packed, dst.Location, sup));
}

void op_setclock() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_SOURCE> value;
  if (!open_operands<FirstEA::AtPC>(sup, value)) return;
  logline("cpu68_CMD00_121", "SETCLOCK #$" + hexstringmin(static_cast<int64_t>(value.Value)) + " (not implemented)");
}

// One random byte: the product of a host random number and the clock's low
// bits, both nonzero (drawn again up to 100 times).
uint64_t random_byte() {
  uint64_t r = 0, t = 0;
  // The limit ends the loop even if a replaced source keeps giving zeros; the byte is then 0.
  for (int tries = 0; tries < 100; ++tries) {
    r = source.Random() & 0xFFFF;
    t = static_cast<uint64_t>(source.Nanoseconds()) & 0xFFFF;
    if (r != 0 && t != 0) break;
  }
  // Both factors are below 0x10000, so the product fits 32 bits; the byte is its bits 16 to 23:
  // 0x1234 * 0x0100 = 0x123400 gives 0x12.
  return ((t * r) >> 16) & 0xFF;
}

void op_random() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC>(sup, dst)) return;
  uint64_t value = 0;
  // The first byte drawn ends up as the most significant one.
  for (int i = 0; i < 8; ++i) value = value << 8 | random_byte();
  raise(write_nz<SIZE_X>(value, dst.Location, sup));
}

void op_randseed() {
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_SOURCE> value;
  if (!open_operands<FirstEA::AtPC>(sup, value)) return;
  // Folds the upper half into the lower, so both affect the seed, and clears bit 31:
  // 0x0000000100000003 gives 1 ^ 3 = 2.
  source.Seed(static_cast<uint32_t>(((value.Value >> 32) ^ value.Value) & 0x7FFFFFFF));
}

}  // namespace

// Swaps all the functions at once by copying s, so s itself need not outlive the call.
void cpu68_SetClockSource(const cpu68_ClockSource& s) { source = s; }
void cpu68_ResetClockSource() { source = kHostSource; }

const cpu68_Binding cpu68_BindCpurev{"CPUREV", {op_cpurev}};
const cpu68_Binding cpu68_BindGetclock{"GETCLOCK", {op_getclock}};
const cpu68_Binding cpu68_BindSetclock{"SETCLOCK", {op_setclock}};
const cpu68_Binding cpu68_BindSeconds{"SECONDS", {op_time_since_2001<1>}};
const cpu68_Binding cpu68_BindMillisec{"MILLISEC", {op_time_since_2001<1000>}};
const cpu68_Binding cpu68_BindMicrosec{"MICROSEC", {op_time_since_2001<1000000>}};
const cpu68_Binding cpu68_BindNanosec{"NANOSEC", {op_time_since_2001<1000000000>}};
const cpu68_Binding cpu68_BindRandom{"RANDOM", {op_random}};
const cpu68_Binding cpu68_BindRandseed{"RANDSEED", {op_randseed}};
