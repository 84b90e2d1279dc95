// 500 MB printed in 64 KiB writes with the update thread copying the buffer
// into a printer window that holds its text, as the desktop's does, and the
// printer file taking everything (/dev/null unless QV64_BENCH_PRINTER_FILE
// names a file). The counters give the resident memory in megabytes once the
// buffer is full (64 MiB printed), halfway and at the end, and its highest
// value after the buffer filled: they stay together.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "host/text_windows.h"
#include "printer/printer.h"
#include "utilities/log.h"

namespace {

class HeldTextWindows final : public host_TextWindows {
 public:
  bool HasTextView(int) override { return true; }
  std::string ViewText(int window) override {
    std::lock_guard g(lock_);
    return window == host_PrinterWindow ? text_ : std::string();
  }
  void SetViewText(int window, std::string_view t) override {
    std::lock_guard g(lock_);
    if (window == host_PrinterWindow) text_ = std::string(t);
  }
  bool SetRulerText(int, std::string_view) override { return true; }
  void PlainTextSettings(int) override {}

 private:
  std::mutex lock_;
  std::string text_;
};

double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_PrintFiveHundredMegabytes(benchmark::State& state) {
  log_silence();
  HeldTextWindows windows;
  host_InstallTextWindows(&windows);
  const char* file = std::getenv("QV64_BENCH_PRINTER_FILE");
  if (!p_SetPrinterFile(file ? file : "/dev/null")) state.SkipWithError("the printer file cannot be made");
  p_StartPrinterThread();
  std::string line = "Zeile fuer Zeile gedruckt, immer weiter.\r";
  std::string block;
  while (block.size() < 65536) block += line;
  const Text chunk{{block.begin(), block.end()}};
  const size_t total = 500'000'000;
  double full = 0, halfway = 0, highest = 0, last = 0;
  for (auto _ : state) {
    for (size_t printed = 0; printed < total; printed += chunk.Elements.size()) {
      p_PrinterWrite(chunk);
      if (printed % (size_t{8} << 20) < chunk.Elements.size()) {
        last = resident_mb();
        if (printed < (size_t{64} << 20)) continue;
        if (full == 0) full = last;
        if (printed >= total / 2 && halfway == 0) halfway = last;
        highest = std::max(highest, last);
      }
    }
    p_WritePrinterFile();
  }
  state.counters["rss_MB_full"] = full;
  state.counters["rss_MB_halfway"] = halfway;
  state.counters["rss_MB_end"] = last;
  state.counters["rss_MB_highest"] = highest;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
  p_ResetPrinter();
  host_InstallTextWindows(nullptr);
}
BENCHMARK(BM_PrintFiveHundredMegabytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
