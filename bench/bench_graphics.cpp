// g_Line, g_DrawOval and g_FillOval on a 1280 x 800 window at 24 bits: boxes
// inside the picture and boxes far larger than it (the size of the guest's
// 16-bit coordinates), whose work must not grow with the square of the radius.
#include <benchmark/benchmark.h>

#include "host/headless/headless.h"
#include "terminal/terminal.h"
#include "utilities/log.h"

namespace {

HeadlessHost headless;

void fresh_window() {
  log_silence();
  host_Install(&headless);
  t_ResetTerminal();
  t_InitWindow(0, 24, false, 1280, 800, 0, 0, t_Font{}, true);
  t_Windows[0].RGBColor = {0, 255, 255, 255};
}

void BM_Line(benchmark::State& state) {
  fresh_window();
  for (auto _ : state) g_Line(0, 0, 0, 1279, 799);
  state.SetItemsProcessed(int64_t(state.iterations()) * 1280);
  t_ResetTerminal();
}
BENCHMARK(BM_Line)->Unit(benchmark::kMicrosecond);

// Box width: 256 and 1024 px lie inside the picture; 65536 is the guest's largest.
void BM_DrawOval(benchmark::State& state) {
  fresh_window();
  const int64_t size = state.range(0);
  for (auto _ : state) g_DrawOval(0, 640 - size / 2, 0, 640 + size / 2 - 1, 799);
  t_ResetTerminal();
}
BENCHMARK(BM_DrawOval)->Arg(256)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_FillOval(benchmark::State& state) {
  fresh_window();
  const int64_t size = state.range(0);
  for (auto _ : state) g_FillOval(0, 640 - size / 2, 400 - size / 2, 640 + size / 2 - 1, 400 + size / 2 - 1);
  t_ResetTerminal();
}
BENCHMARK(BM_FillOval)->Arg(256)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
