// Guest speed: byte strings. A round copies a string of 255 bytes ending in
// 0 byte by byte, then walks the copy and counts its letters "e"; R7 ends as
// the sum of the counts over the rounds.
//
//   guest_strings [rounds] [runs]    (default 60000 rounds, about 94 million instructions)
#include <string>

#include "guest_harness.h"
#include "memory/mmu.h"

namespace {

constexpr int64_t kSource = 0x30000, kCopy = 0x31000;

std::string text() {
  std::string s;
  while (s.size() < 255) s += "The quick brown fox jumps over the lazy dog; sphinx of black quartz, judge my vow. ";
  return s.substr(0, 255);
}

}  // namespace

int main(int argc, char** argv) {
  guest_Bench bench;
  bench.DefaultCount = 60000;
  bench.Load = [] {
    std::string s = text();
    for (size_t k = 0; k <= s.size(); ++k) mmu_SetByte(kSource + int64_t(k), k < s.size() ? uint8_t(s[k]) : 0, true);
    guest_Assemble(0x1000, {
        "round:",
        "MOVE.X #30000,R1",
        "MOVE.X #31000,R2",
        "copy:",
        "MOVE.B (R1)+,(R2)+",
        "BNE.W {copy}",
        "MOVE.X #31000,R1",
        "CLR.X R3",
        "count:",
        "MOVE.B (R1)+,R0",
        "BEQ.W {end}",
        "CMP.B #65,R0",
        "BNE.W {count}",
        "ADD.X #1,R3",
        "BRA.W {count}",
        "end:",
        "ADD.X R3,R7",
        "SUB.X #1,R4",
        "BNE.W {round}",
        "STOP",
    });
  };
  bench.Prepare = [](long long rounds) {
    guest_Start(rounds);
    for (int64_t k = 0; k < 256; ++k) mmu_SetByte(kCopy + k, 0xFF, true);  // no copy of a former run
  };
  bench.Check = [](long long rounds, int64_t) -> std::string {
    std::string s = text();
    long long es = 0;
    for (char c : s) es += c == 'e';
    for (size_t k = 0; k <= s.size(); ++k)
      if (mmu_GetByte(kCopy + int64_t(k), true) != (k < s.size() ? uint8_t(s[k]) : 0))
        return "the copy differs at offset " + std::to_string(k);
    int64_t got = guest_Register(7);
    return got == rounds * es ? "" : "count " + std::to_string(got) + ", not " + std::to_string(rounds * es);
  };
  return guest_BenchMain(argc, argv, bench);
}
