// qv64 asm on a generated source of 100,000 lines: routines with local
// labels, forward and backward branches (some out of short reach, so the
// passes relax them), operands with expressions, EQU constants, a macro and
// data. The goal is under a second for the whole assembly.
#include <benchmark/benchmark.h>

#include <string>

#include "coprocessor/commands.h"
#include "memory/mmu.h"
#include "sourceasm/sasm_program.h"
#include "utilities/log.h"

namespace {

constexpr int kLines = 100000;

std::string generated_source() {
  std::string s = "size EQU 40\nbase EQU 200000\nstep MACRO r,n\n ADD.L #\\n,\\r\n ENDM\n ORG 10000\n";
  int lines = 6;
  for (int routine = 0; lines < kLines; ++routine) {
    const std::string name = "routine_" + std::to_string(routine);
    s += name + ":\n";
    s += " MOVE.L #size*" + std::to_string(routine % 7 + 1) + ",R1\n";
    s += " LEA base+" + std::to_string(routine * 16) + ".,R2\n";
    s += ".loop:\n MOVE.B (R2)+,R0\n BEQ .done\n step R3,3\n";
    s += " MOVE.X R0," + std::to_string(routine % 8) + "(R4)\n";
    s += " DBF R1,.loop\n";
    s += routine % 50 == 49 ? " DS.B 90\n" : " NOP\n";  // now and then a gap a short branch does not cross
    s += " BRA routine_" + std::to_string(routine + 1) + "\n";
    s += ".done:\n JSR routine_" + std::to_string(routine / 2) + "\n RTS\n";
    s += " DC.B \"" + name + "\",0\n ALIGN 2\n";
    lines += 16;
  }
  return s + "routine_" + std::to_string((lines - 6) / 16) + ": RTS\n";
}

void Assemble100kLines(benchmark::State& state) {
  log_silence();
  mmu_Init(6, 16);
  cpu68_NameCoprocessorCommands();
  sasm_Options options;
  options.Source = "bench.s";
  options.Memory["bench.s"] = generated_source();
  int passes = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const sasm_Result r = sasm_Assemble(options);
    if (!r.Ok) {
      state.SkipWithError(r.Diagnostics.empty() ? "failed" : sasm_FormatDiagnostic(r.Diagnostics.front()).c_str());
      return;
    }
    passes = r.Passes;
    bytes = r.Image.size();
  }
  state.counters["passes"] = passes;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(Assemble100kLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
