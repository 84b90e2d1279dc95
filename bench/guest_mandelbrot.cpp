// Guest speed: floating point. One row of the Mandelbrot set, 64 points from
// -2.0 in steps of 2.5/64 with 0.25 as the imaginary value, at most 64 iterations a
// point; R7 ends as the sum of the iterations over the rounds.
//
//   guest_mandelbrot [rounds] [runs]    (default 1000 rounds, about 43 million instructions)
#include <bit>
#include <string>

#include "cpu/cpu.h"
#include "guest_harness.h"

namespace {

constexpr int kWidth = 64, kMost = 64;
constexpr double kLeft = -2.0, kStep = 2.5 / 64, kImaginary = 0.25;

// The same operations in the same order as the guest code.
long long iterations() {
  long long sum = 0;
  for (int i = 0; i < kWidth; ++i) {
    double cr = double(i) * kStep + kLeft, zr = 0, zi = 0;
    int n = 0;
    for (;;) {
      double zr2 = zr * zr, zi2 = zi * zi;
      if (!(zr2 + zi2 < 4.0)) break;
      zi = zi * zr;
      zi = zi + zi;
      zi = zi + kImaginary;
      zr = zr2 - zi2 + cr;
      if (++n >= kMost) break;
    }
    sum += n;
  }
  return sum;
}

void set_fp(int r, double value) { cpu68_SetRegister(0, REG_FP0 + r, std::bit_cast<int64_t>(value)); }

}  // namespace

int main(int argc, char** argv) {
  guest_Bench bench;
  bench.DefaultCount = 1000;
  bench.Load = [] {
    // FP1 the imaginary part, FP6 the step, FP7 4.0, FP8 the left end
    guest_Assemble(0x1000, {
        "round:",
        "CLR.X R2",
        "point:",
        "INTTOFP R2,FP0",
        "FPMUL FP6,FP0",
        "FPADD FP8,FP0",
        "FPCLR FP2",
        "FPCLR FP3",
        "CLR.X R3",
        "iterate:",
        "MOVE.X FP2,FP4",
        "FPMUL FP2,FP4",
        "MOVE.X FP3,FP5",
        "FPMUL FP3,FP5",
        "MOVE.X FP4,FP9",
        "FPADD FP5,FP9",
        "FPCMP FP7,FP9",
        "BCC.W {escaped}",
        "FPMUL FP2,FP3",
        "FPADD FP3,FP3",
        "FPADD FP1,FP3",
        "FPSUB FP5,FP4",
        "FPADD FP0,FP4",
        "MOVE.X FP4,FP2",
        "ADD.X #1,R3",
        "CMP.X #40,R3",
        "BLT.W {iterate}",
        "escaped:",
        "ADD.X R3,R7",
        "ADD.X #1,R2",
        "CMP.X #40,R2",
        "BLT.W {point}",
        "SUB.X #1,R4",
        "BNE.W {round}",
        "STOP",
    });
  };
  bench.Prepare = [](long long rounds) {
    guest_Start(rounds);
    set_fp(1, kImaginary);
    set_fp(6, kStep);
    set_fp(7, 4.0);
    set_fp(8, kLeft);
  };
  bench.Check = [](long long rounds, int64_t) -> std::string {
    long long want = rounds * iterations();
    int64_t got = guest_Register(7);
    return got == want ? "" : "iterations " + std::to_string(got) + ", not " + std::to_string(want);
  };
  return guest_BenchMain(argc, argv, bench);
}
