// Nanoseconds per guest memory access on mapped CPU memory, through the same
// routines every instruction uses.
#include <benchmark/benchmark.h>

#include "memory/mmu.h"
#include "utilities/log.h"

namespace {

void map_memory() {
  static bool done = [] {
    log_silence();
    mmu_Init(6, 16);
    return true;
  }();
  (void)done;
}

// Addresses that walk through several pages so the page-table lookups are real.
constexpr int64_t kMask = 0x3FFFF0;  // 64 pages; a mask, not a division, so the walk costs little

template <typename Access>
void run(benchmark::State& state, Access access) {
  map_memory();
  int64_t address = 0x1000, sum = 0;
  for (auto _ : state) {
    sum += access(address);
    address = (address + 0x1235) & kMask;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void BM_GetByte(benchmark::State& state) { run(state, [](int64_t a) { return mmu_GetByte(a, false); }); }
void BM_GetWord(benchmark::State& state) { run(state, [](int64_t a) { return mmu_GetWord(a, false); }); }
void BM_GetExtended(benchmark::State& state) {
  run(state, [](int64_t a) { return static_cast<int64_t>(mmu_GetExtended(a, false).Value); });
}
void BM_SetLong(benchmark::State& state) { run(state, [](int64_t a) { return mmu_SetLong(a, a, false); }); }

BENCHMARK(BM_GetByte);
BENCHMARK(BM_GetWord);
BENCHMARK(BM_GetExtended);
BENCHMARK(BM_SetLong);

}  // namespace

BENCHMARK_MAIN();
