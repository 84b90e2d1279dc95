// t_WindowImage of a 1280 x 800 window at each depth next to a memcpy of the
// picture's bytes, and t_Print of a full 80 x 25 screen that scrolls.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/headless/headless.h"
#include "terminal/terminal.h"
#include "utilities/log.h"

namespace {

HeadlessHost headless;

void fresh_terminal() {
  log_silence();
  headless.SetResourceFolder(QV64_BUILD_RESOURCES);
  host_Install(&headless);
  t_ResetTerminal();
}

void BM_WindowImage(benchmark::State& state) {
  fresh_terminal();
  int64_t depth = state.range(0);
  t_InitWindow(0, depth, false, 1280, 800, 0, 0, t_Font{}, true);
  t_WindowVisible(0, true);
  t_Image image;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t_WindowImage(0, image));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1280 * 800 * 4);
  t_ResetTerminal();
}
BENCHMARK(BM_WindowImage)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// The yardstick: copying as many bytes as the picture holds.
void BM_PlainCopy(benchmark::State& state) {
  std::vector<uint32_t> from(1280 * 800, 0x12345678u), to(1280 * 800);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1280 * 800 * 4);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

void BM_PrintFullScreen(benchmark::State& state) {
  fresh_terminal();
  t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
  std::string screen;
  for (int line = 0; line < 25; ++line) {
    for (int c = 0; c < 79; ++c) screen += char('!' + (line + c) % 90);
    screen += '\r';
  }
  for (auto _ : state) t_Print(0, screen);
  state.SetItemsProcessed(int64_t(state.iterations()) * 25 * 80);
  t_ResetTerminal();
}
BENCHMARK(BM_PrintFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
