// The harness of the guest benchmarks: a program in guest memory, run on
// core 0 through cpu68_Run as often as asked, timed, and its result checked.
// Each prints guest MIPS and host nanoseconds per guest instruction:
//
//   NAME [count] [runs]    (count: the program's own size of the work)
//
// On a shared machine single runs scatter; with several runs each is
// printed, then the median and the best. The exit status is 1 when a run's
// result is wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct guest_Bench {
  long long DefaultCount = 1;
  // Writes the program (and any fixed data) into guest memory.
  std::function<void()> Load;
  // Sets registers and data for one run of this count, PC included.
  std::function<void(long long count)> Prepare;
  // After a run: "" when the result is right, otherwise what is wrong.
  std::function<std::string(long long count, int64_t instructions)> Check;
};

int guest_BenchMain(int argc, char** argv, const guest_Bench& bench);

// Bytes into guest memory from address on.
void guest_Put(int64_t address, std::initializer_list<int> bytes);

// Supervisor mode, SP $F000, PC $1000, R4 the count and R7 0: where the
// programs here start.
void guest_Start(long long count);
// A register of core 0 as the program left it.
int64_t guest_Register(int r);

// Assembles lines with the monitor's line assembler from address on, one
// instruction a line. "name:" alone on a line is a label; "{name}" in a line
// stands for its address (in hexadecimal). Stops the program with a message
// when a line does not assemble. Returns the address after the last line.
int64_t guest_Assemble(int64_t address, const std::vector<std::string>& lines);
