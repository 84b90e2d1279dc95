/*
 * Assembles small guest programs into guest memory and times them on core 0. guest_BenchMain sets
 * up memory and registers, calls Load once, then for each run calls Prepare, times cpu68_Run alone
 * and hands the result to Check. guest_Assemble goes over the lines twice: the first pass finds
 * the label addresses, the second encodes with them. Guest memory and the registers of core 0 are
 * shared by all steps, so memory must be set up before a program is loaded.
 */
#include "guest_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "assembler/assembler.h"
#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "cpu/cpu.h"
#include "cpu/decode_cache.h"
#include "memory/mmu.h"
#include "utilities/log.h"

void guest_Put(int64_t address, std::initializer_list<int> bytes) {
  for (int b : bytes) mmu_SetByte(address++, static_cast<uint64_t>(b), true);
}

void guest_Start(long long count) {
  cpu68_SetRegister(0, REG_SR, SR_S);
  cpu68_SetRegister(0, REG_SP, 0xF000);
  cpu68_SetRegister(0, REG_PC, 0x1000);
  // The programs subtract 1 from R4 before they test it for zero, so the count must be at least 1.
  cpu68_SetRegister(0, 4, count);
  // Programs that add up their result in R7 would otherwise carry the sum of one run into the
  // next.
  cpu68_SetRegister(0, 7, 0);
}

int64_t guest_Register(int r) { return cpu68_GetRegister(0, r); }

namespace {

using Labels = std::map<std::string, int64_t>;

// One pass over the lines with the labels known from the pass before (none
// before the first); records where each label is in this one.
int64_t assemble_pass(int64_t address, const std::vector<std::string>& lines, const Labels& labels, Labels& found_here,
                      bool last) {
  char hex[32];
  for (const std::string& line : lines) {
    if (!line.empty() && line.back() == ':') {
      found_here[line.substr(0, line.size() - 1)] = address;
      continue;
    }
    std::string text;
    for (size_t k = 0; k < line.size(); ++k) {
      size_t end = line.find('}', k);
      // A brace with no closing partner is copied as plain text.
      if (line[k] != '{' || end == std::string::npos) {
        text += line[k];
        continue;
      }
      std::string name = line.substr(k + 1, end - k - 1);
      auto found = labels.find(name);
      // A forward reference is still unknown in the first pass, so only the last one treats a
      // missing label as an error.
      if (last && found == labels.end()) {
        std::fprintf(stderr, "guest program: no label %s\n", name.c_str());
        std::exit(2);
      }
      // Before the labels are known they stand at the start: near enough
      // that every branch keeps the size it is written with.
      std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(found == labels.end() ? address : found->second));
      text += hex;
      k = end;
    }
    // The address goes in front of the instruction: STOP at $1000 is passed on as "1000:STOP".
    std::snprintf(hex, sizeof hex, "%llX:", static_cast<unsigned long long>(address));
    std::string message = cpu68_Assemble(hex + text);
    if (!message.empty()) {
      std::fprintf(stderr, "guest program: %s: %s\n", text.c_str(), message.c_str());
      std::exit(2);
    }
    // The length is read back from the bytes just assembled, so this must follow cpu68_Assemble;
    // it fixes where the next line and its labels go.
    address += cpu68_DisasmLine(static_cast<uint64_t>(address), 80).Length;
  }
  return address;
}

}  // namespace

int64_t guest_Assemble(int64_t address, const std::vector<std::string>& lines) {
  Labels none, first, second;
  assemble_pass(address, lines, none, first, false);
  int64_t end = assemble_pass(address, lines, first, second, true);
  // The second pass must have put every label where the first found it.
  if (second != first) {
    std::fprintf(stderr, "guest program: the labels moved between passes\n");
    std::exit(2);
  }
  return end;
}

int guest_BenchMain(int argc, char** argv, const guest_Bench& bench) {
  long long count = argc > 1 ? std::atoll(argv[1]) : bench.DefaultCount;
  // Text that is not a number gives 0 from atoll and so ends as 1, not as DefaultCount.
  if (count < 1) count = 1;
  int runs = argc > 2 ? std::atoi(argv[2]) : 1;
  if (runs < 1) runs = 1;

  log_silence();
  // The reference loop, which decodes every instruction each time, for
  // figures of both loops from one build.
  if (const char* loop = std::getenv("GUEST_LOOP_KIND"); loop != nullptr && std::string(loop) == "reference")
    cpu68_SetDecodeCache(false);
  mmu_Init(6, 16);
  cpu68_ResetRegisters();
  cpu68_InitCore0Table();
  bench.Load();

  std::vector<double> mips;
  bool right = true;
  for (int run = 1; run <= runs; ++run) {
    // Load is not repeated, so Prepare has to restore whatever the previous run changed and the
    // result depends on.
    bench.Prepare(count);
    auto start = std::chrono::steady_clock::now();
    int64_t instructions = cpu68_Run(0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string wrong = bench.Check(count, instructions);

    if (runs > 1) std::printf("run %d\n", run);
    std::printf("guest instructions: %lld\n", static_cast<long long>(instructions));
    std::printf("time: %.3f s\n", seconds);
    std::printf("guest MIPS: %.1f\n", instructions / seconds / 1e6);
    std::printf("host ns per guest instruction: %.2f\n", seconds * 1e9 / instructions);
    std::printf("result: %s\n", wrong.empty() ? "right" : wrong.c_str());
    mips.push_back(instructions / seconds / 1e6);
    right = right && wrong.empty();
  }
  if (runs > 1) {
    std::sort(mips.begin(), mips.end());
    // With an even number of runs this is the upper of the two middle values: for 4 runs, index 2,
    // the third smallest.
    std::printf("guest MIPS over %d runs: median %.1f, best %.1f\n", runs, mips[mips.size() / 2], mips.back());
  }
  return right ? 0 : 1;
}
