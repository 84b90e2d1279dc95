// Guest speed: the sieve of odd numbers, 8191 byte flags (for 3, 5, ... 16383),
// set, scanned and struck out once a round; R0 ends as the count of primes.
//
//   guest_sieve [rounds] [runs]    (default 700 rounds, about 100 million instructions)
#include <string>
#include <vector>

#include "guest_harness.h"

namespace {

constexpr int kFlags = 8191;

int primes() {
  std::vector<bool> flag(kFlags, true);
  int count = 0;
  for (int i = 0; i < kFlags; ++i) {
    if (!flag[i]) continue;
    int prime = i + i + 3;
    ++count;
    for (int k = i + prime; k < kFlags; k += prime) flag[k] = false;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  guest_Bench bench;
  bench.DefaultCount = 700;
  bench.Load = [] {
    guest_Assemble(0x1000, {
        "MOVE.X #20000,R8",  // the flags
        "round:",
        "MOVE.X R8,R1",
        "MOVE.X #1FFE,R3",
        "fill:",
        "MOVE.B #1,(R1)+",
        "DBF.W R3,{fill}",
        "CLR.X R0",
        "CLR.X R2",
        "scan:",
        "TST.B 0(R8,R2)",
        "BEQ.W {next}",
        "MOVE.X R2,R5",  // the prime: i + i + 3
        "ADD.X R2,R5",
        "ADD.X #3,R5",
        "ADD.X #1,R0",
        "MOVE.X R2,R6",
        "ADD.X R5,R6",
        "strike:",
        "CMP.X #1FFF,R6",
        "BGE.W {next}",
        "CLR.B 0(R8,R6)",
        "ADD.X R5,R6",
        "BRA.W {strike}",
        "next:",
        "ADD.X #1,R2",
        "CMP.X #1FFF,R2",
        "BLT.W {scan}",
        "SUB.X #1,R4",
        "BNE.W {round}",
        "STOP",
    });
  };
  bench.Prepare = guest_Start;
  bench.Check = [](long long, int64_t) -> std::string {
    int64_t got = guest_Register(0), want = primes();
    return got == want ? "" : std::to_string(got) + " primes, not " + std::to_string(want);
  };
  return guest_BenchMain(argc, argv, bench);
}
