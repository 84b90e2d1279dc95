// Guest speed: a fixed loop of moves, additions, a store, a load and DBF,
// run on core 0 through cpu68_Run. Prints guest MIPS and host nanoseconds
// per guest instruction.
//
//   guest_loop [outer count] [runs] [breakpoints] [inside]
//       defaults 20000 (about 120 million instructions), 1 run; breakpoints:
//       that many debugger breakpoints set away from the loop (the cost of
//       having any set); inside 1: one more in the loop, on its ADD, whose
//       condition never holds (the cost of a breakpoint in a hot loop).
//
// On a shared machine single runs scatter; with several runs each is
// printed, then the median and the best.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/debugger.h"
#include "memory/mmu.h"
#include "utilities/log.h"

namespace {

void put(int64_t address, std::initializer_list<int> bytes) {
  for (int b : bytes) mmu_SetByte(address++, static_cast<uint64_t>(b), true);
}

}  // namespace

int main(int argc, char** argv) {
  long long outer = argc > 1 ? std::atoll(argv[1]) : 20000;
  if (outer < 1) outer = 1;
  int runs = argc > 2 ? std::atoi(argv[2]) : 1;
  if (runs < 1) runs = 1;
  const int breakpoints = argc > 3 ? std::atoi(argv[3]) : 0;
  const bool inside = argc > 4 && std::atoi(argv[4]) != 0;

  log_silence();
  mmu_Init(6, 16);
  cpu68_ResetRegisters();
  cpu68_InitCore0Table();

  // 1000 MOVE.L #3E7,R3       outer: 1000 inner rounds
  // 1007 MOVE.L R0,R1         loop:
  // 100A ADD.L  #1,R1
  // 100D MOVE.L R1,(R8)
  // 1010 MOVE.L (R8),R2
  // 1013 ADD.L  R2,R0
  // 1016 DBF.W  R3,1007
  // 101A SUB.L  #1,R4
  // 101D BNE.B  1000
  // 1020 STOP
  put(0x1000, {0x93, 0x3F, 0x00, 0x00, 0x03, 0xE7, 0x13,  //
               0x93, 0x10, 0x11,                          //
               0x82, 0x01, 0x11,                          //
               0x93, 0x11, 0x28,                          //
               0x93, 0x28, 0x12,                          //
               0x82, 0x12, 0x10,                          //
               0x4A, 0x31, 0xFF, 0xED,                    //
               0x9C, 0x01, 0x14,                          //
               0x06, 0x05, 0xE0,                          //
               0x01, 0x02});
  for (int k = 0; k < breakpoints; ++k) {
    dbg_Breakpoint b;
    b.Address = 0x200000 + 0x10 * k;
    std::string error;
    dbg_SetBreakpoint(b, error);
  }
  if (inside) {
    dbg_Breakpoint b;
    b.Address = 0x100A;
    b.Condition = "R8 = 0";  // R8 stays $4000
    std::string error;
    dbg_SetBreakpoint(b, error);
  }
  if (breakpoints || inside) std::printf("breakpoints: %d away from the loop, %d in it\n", breakpoints, inside ? 1 : 0);
  const long long expected = outer * 6003 + 1;
  std::vector<double> mips;
  bool right = true;
  for (int run = 1; run <= runs; ++run) {
    cpu68_SetRegister(0, REG_SR, SR_S);
    cpu68_SetRegister(0, REG_SP, 0x8000);
    cpu68_SetRegister(0, REG_PC, 0x1000);
    cpu68_SetRegister(0, 0, 0);
    cpu68_SetRegister(0, 8, 0x4000);
    cpu68_SetRegister(0, 4, outer);

    auto start = std::chrono::steady_clock::now();
    int64_t count = cpu68_Run(0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (runs > 1) std::printf("run %d\n", run);
    std::printf("guest instructions: %lld (expected %lld)\n", static_cast<long long>(count), expected);
    std::printf("time: %.3f s\n", seconds);
    std::printf("guest MIPS: %.1f\n", count / seconds / 1e6);
    std::printf("host ns per guest instruction: %.2f\n", seconds * 1e9 / count);
    std::printf("R0 = %016llX, exception = %lld\n", static_cast<unsigned long long>(cpu68_GetRegister(0, 0)),
                static_cast<long long>(cpu68_GetRegister(0, REG_EXCEPTION)));
    mips.push_back(count / seconds / 1e6);
    right = right && count == expected;
  }
  if (runs > 1) {
    std::sort(mips.begin(), mips.end());
    std::printf("guest MIPS over %d runs: median %.1f, best %.1f\n", runs, mips[mips.size() / 2], mips.back());
  }
  return right ? 0 : 1;
}
