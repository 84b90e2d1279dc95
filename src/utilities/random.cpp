#include "utilities/random.h"

#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <limits>

namespace {

// Any thread may draw numbers or seed; each value is a relaxed atomic, so no
// read or write of one tears.
std::atomic<std::int64_t> last_value{0};
std::atomic<std::uint32_t> seed_value{1};
std::atomic<std::uint64_t> secondary_state{1};

std::uint32_t strong16() {
  std::uint16_t r = 0;
  if (getrandom(&r, sizeof r, 0) != sizeof r) {
    static thread_local std::uint64_t fallback = 0x9E3779B97F4A7C15ull ^ std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    fallback ^= fallback << 13, fallback ^= fallback >> 7, fallback ^= fallback << 17;
    r = std::uint16_t(fallback);
  }
  return r;
}

std::uint32_t clock16() {
  return std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()) & 0xFFFF;
}

// r x t from a pair where neither is zero (after 100 tries the last pair stands).
std::uint32_t factor() {
  std::uint32_t r = 0, t = 0;
  for (int tries = 0; tries < 100; ++tries) {
    r = strong16();
    t = clock16();
    if (r != 0 && t != 0) break;
  }
  return r * t;
}

}  // namespace

std::int64_t randomvalue(std::int64_t n) {
  if (n == 0) return last_value.load(std::memory_order_relaxed);
  std::uint64_t value = 0;
  for (int i = 0; i < 7; ++i) value = (value << 8) | ((factor() >> 16) & 0xFF);
  value = (value << 7) | ((factor() >> 16) & 0x7F);
  // n + 1 would overflow for the largest n; modulo 2^63 keeps the value anyway.
  std::int64_t result = std::int64_t(value);
  if (n != -1 && n != std::numeric_limits<std::int64_t>::max()) result %= (n + 1);
  last_value.store(result, std::memory_order_relaxed);
  return result;
}

void hostrandomseed(std::uint32_t seed) {
  seed_value.store(seed, std::memory_order_relaxed);
  secondary_state.store(seed, std::memory_order_relaxed);
}

std::uint32_t hostrandomseedvalue() { return seed_value.load(std::memory_order_relaxed); }

std::uint32_t hostrandom() {
  // 64-bit linear congruential step; the top 31 bits are the value.
  std::uint64_t state = secondary_state.load(std::memory_order_relaxed) * 6364136223846793005ull + 1442695040888963407ull;
  secondary_state.store(state, std::memory_order_relaxed);
  return std::uint32_t(state >> 33);
}

void random_Reset() {
  last_value.store(0, std::memory_order_relaxed);
  hostrandomseed(1);
}
