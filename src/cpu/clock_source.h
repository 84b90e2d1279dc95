// Where the clock and random instructions get their values: the host clock
// and random source, or whatever a test installs, so that results are exact.
#pragma once

#include <cstdint>

struct cpu68_LocalTime {
  int64_t Year = 0, Month = 0, Day = 0;
  int64_t Weekday = 0;  // 1 Sunday .. 7 Saturday
  int64_t Hour = 0, Minute = 0, Second = 0;
};

struct cpu68_ClockSource {
  int64_t (*Nanoseconds)();         // host time in ns since 1 January 1970 UTC
  cpu68_LocalTime (*LocalTime)();   // the host's local date and time
  uint64_t (*Random)();             // a host random number (RANDOM uses its low 16 bits)
  void (*Seed)(uint32_t seed);      // seeds the host's secondary generator
};

void cpu68_SetClockSource(const cpu68_ClockSource& source);
// Back to the host clock and random source.
void cpu68_ResetClockSource();
