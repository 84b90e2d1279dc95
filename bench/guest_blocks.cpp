// Guest speed: block instructions. A round copies a 256-byte pattern, moves two
// overlapping halves of the copy (one downwards, one upwards), fills and
// clears parts of it; the copy is checked against the same steps on the host.
//
//   guest_blocks [rounds] [runs]    (default 300000 rounds; the time goes into
//                                    the blocks, 600 bytes a round, so the MIPS are few)
#include <cstdint>
#include <string>
#include <vector>

#include "guest_harness.h"
#include "memory/mmu.h"

namespace {

constexpr int64_t kPattern = 0x24000, kCopy = 0x22000, kSize = 0x100;

uint8_t pattern(int64_t k) { return uint8_t(k * 7 + k / 37); }

// The copy after the last round (R4 = 1 there).
std::vector<uint8_t> expected() {
  std::vector<uint8_t> m(kSize);
  for (int64_t k = 0; k < kSize; ++k) m[size_t(k)] = pattern(k);
  // MOVEBLK #80,22000,22011: the source is below, so from the top down
  for (int64_t k = 0x7F; k >= 0; --k) m[size_t(0x11 + k)] = m[size_t(k)];
  // MOVEBLK #80,22060,22053: the source is above, so from the bottom up
  for (int64_t k = 0; k < 0x80; ++k) m[size_t(0x53 + k)] = m[size_t(0x60 + k)];
  for (int64_t k = 0xC0; k <= 0xCF; ++k) m[size_t(k)] = 1;  // SETBLK R4,220CF,220C0
  for (int64_t k = 0xE0; k <= 0xEF; ++k) m[size_t(k)] = 0;  // CLRBLK 220E0,220EF
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  guest_Bench bench;
  bench.DefaultCount = 300000;
  bench.Load = [] {
    for (int64_t k = 0; k < kSize; ++k) mmu_SetByte(kPattern + k, pattern(k), true);
    guest_Assemble(0x1000, {
        "round:",
        "MOVEBLK #100,24000,22000",
        "MOVEBLK #80,22000,22011",
        "MOVEBLK #80,22060,22053",
        "SETBLK R4,220CF,220C0",
        "CLRBLK 220E0,220EF",
        "SUB.X #1,R4",
        "BNE.W {round}",
        "STOP",
    });
  };
  bench.Prepare = guest_Start;
  bench.Check = [](long long, int64_t) -> std::string {
    std::vector<uint8_t> want = expected();
    for (int64_t k = 0; k < kSize; ++k)
      if (mmu_GetByte(kCopy + k, true) != want[size_t(k)]) return "the copy differs at offset " + std::to_string(k);
    return "";
  };
  return guest_BenchMain(argc, argv, bench);
}
