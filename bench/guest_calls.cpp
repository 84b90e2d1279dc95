// Guest speed: calls. The Fibonacci number of 15 by plain recursion, a JSR
// and an RTS a call, each with its frame made by LINK and dropped by UNLINK;
// R7 ends as the sum over the rounds.
//
//   guest_calls [rounds] [runs]    (default 5000 rounds, about 94 million instructions)
#include <string>

#include "guest_harness.h"

namespace {

constexpr int kN = 15;

long long fibonacci(int n) { return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2); }

}  // namespace

int main(int argc, char** argv) {
  guest_Bench bench;
  bench.DefaultCount = 5000;
  bench.Load = [] {
    guest_Assemble(0x1000, {
        "round:",
        "MOVE.X #F,R1",
        "JSR.X {fib}",
        "ADD.X R0,R7",
        "SUB.X #1,R4",
        "BNE.W {round}",
        "STOP",
        // R0 := fib(R1); the frame at RC keeps n
        "fib:",
        "LINK #8,SP,RC",
        "CMP.X #2,R1",
        "BLT.W {leaf}",
        "MOVE.X R1,(RC)",
        "SUB.X #1,R1",
        "JSR.X {fib}",
        "MOVE.X (RC),R1",
        "MOVE.X R0,-(SP)",
        "SUB.X #2,R1",
        "JSR.X {fib}",
        "ADD.X (SP)+,R0",
        "UNLINK SP,RC",
        "RTS",
        "leaf:",
        "MOVE.X R1,R0",
        "UNLINK SP,RC",
        "RTS",
    });
  };
  bench.Prepare = guest_Start;
  bench.Check = [](long long rounds, int64_t) -> std::string {
    long long want = rounds * fibonacci(kN);
    int64_t got = guest_Register(7);
    if (got != want) return "sum " + std::to_string(got) + ", not " + std::to_string(want);
    if (guest_Register(14) != 0xF000) return "the stack pointer did not come back";
    return "";
  };
  return guest_BenchMain(argc, argv, bench);
}
