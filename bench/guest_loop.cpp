// Guest speed: a fixed loop of moves, additions, a store, a load and DBF.
//
//   guest_loop [outer count] [runs] [breakpoints] [inside]
//       defaults 20000 (about 120 million instructions), 1 run; breakpoints:
//       that many debugger breakpoints set away from the loop (the cost of
//       having any set); inside 1: one more in the loop, on its ADD, whose
//       condition never holds (the cost of a breakpoint in a hot loop).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpu/cpu.h"
#include "debugger/debugger.h"
#include "guest_harness.h"

int main(int argc, char** argv) {
  const int breakpoints = argc > 3 ? std::atoi(argv[3]) : 0;
  const bool inside = argc > 4 && std::atoi(argv[4]) != 0;
  guest_Bench bench;
  bench.DefaultCount = 20000;
  bench.Load = [breakpoints, inside] {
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
    guest_Put(0x1000, {0x93, 0x3F, 0x00, 0x00, 0x03, 0xE7, 0x13,  //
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
    if (breakpoints || inside)
      std::printf("breakpoints: %d away from the loop, %d in it\n", breakpoints, inside ? 1 : 0);
  };
  bench.Prepare = [](long long outer) {
    cpu68_SetRegister(0, REG_SR, SR_S);
    cpu68_SetRegister(0, REG_SP, 0x8000);
    cpu68_SetRegister(0, REG_PC, 0x1000);
    cpu68_SetRegister(0, 0, 0);
    cpu68_SetRegister(0, 8, 0x4000);
    cpu68_SetRegister(0, 4, outer);
  };
  bench.Check = [](long long outer, int64_t instructions) -> std::string {
    long long expected = outer * 6003 + 1;
    if (instructions != expected)
      return std::to_string(instructions) + " instructions, not " + std::to_string(expected);
    return "";
  };
  return guest_BenchMain(argc, argv, bench);
}
