// t_WindowImage of a 1280 x 800 window at each depth next to a memcpy of the
// picture's bytes, t_Print of a full 80 x 25 screen that scrolls, and the
// output of a long dump with and without deferred drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/headless/headless.h"
#include "monitor/monitor.h"
#include "terminal/deferred.h"
#include "utilities/hex.h"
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

// The monitor's output of a 1 MiB dump (65,536 rows) as the main loop prints
// it, in the monitor's pieces, with drawing deferred over each piece (1) and
// every cell drawn as it is printed (0), in one run.
void BM_PrintDump(benchmark::State& state) {
  fresh_terminal();
  t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
  std::vector<uint8_t> dump;
  for (int64_t row = 0; row < state.range(0); ++row) {
    std::string line = hexstring(uint64_t(row * 16), 10) + ": ", ascii = " ";
    for (int k = 0; k < 16; ++k) {
      uint8_t b = uint8_t(row * 16 * 7 + k * 13);
      line += hexstring2(b) + " ";
      ascii += b >= 32 ? char(b) : '.';
    }
    line += ascii;
    dump.insert(dump.end(), line.begin(), line.end());
    dump.push_back(13);
  }
  t_DeferEnable(state.range(1) != 0);
  for (auto _ : state) {
    for (size_t at = 0; at < dump.size(); at += cpu_MonitorFlushSize) {
      size_t end = std::min(dump.size(), at + cpu_MonitorFlushSize);
      t_PrintSmart(0, std::vector<uint8_t>(dump.begin() + int64_t(at), dump.begin() + int64_t(end)));
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  t_ResetTerminal();
}
BENCHMARK(BM_PrintDump)->ArgNames({"rows", "deferred"})->Args({65536, 1})->Args({65536, 0})->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
