/*
 * Checks the bounded random values, the seedable generator and the startup routine that seeds it.
 * These functions keep state between calls, so a test that expects a fixed result first resets or
 * seeds.
 */
#include "utilities/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "utilities/log.h"
#include "utilities/qvtools.h"
#include "utilities/threads.h"

TEST(RandomValue, ZeroRepeatsThePreviousResult) {
  random_Reset();
  EXPECT_EQ(randomvalue(0), 0);
  std::int64_t drawn = randomvalue(1000);
  EXPECT_EQ(randomvalue(0), drawn);
  EXPECT_EQ(randomvalue(0), drawn);
}

TEST(RandomValue, ResultsStayInRangeAndVary) {
  // The bound itself is a possible result, so 1 allows both 0 and 1. For -1 only a non-negative
  // result is required.
  const std::int64_t bounds[] = {1, 2, 9, 255, 1000003, std::numeric_limits<std::int64_t>::max(), -1};
  for (std::int64_t n : bounds) {
    std::set<std::int64_t> seen;
    for (int i = 0; i < 200; ++i) {
      std::int64_t v = randomvalue(n);
      ASSERT_GE(v, 0) << "n " << n;
      if (n > 0) {
        ASSERT_LE(v, n) << "n " << n;
      }
      seen.insert(v);
    }
    EXPECT_GT(seen.size(), 1u) << "n " << n;  // 200 draws never all equal
  }
}

TEST(HostRandom, SeedGivesAReproducibleSequence) {
  hostrandomseed(1234);
  // Declarators in one declaration are evaluated in order, so a is the first draw and b the
  // second.
  std::uint32_t a = hostrandom(), b = hostrandom();
  hostrandomseed(1234);
  EXPECT_EQ(hostrandom(), a);
  EXPECT_EQ(hostrandom(), b);
  EXPECT_LE(a, 0x7FFFFFFFu);
  EXPECT_EQ(hostrandomseedvalue(), 1234u);
}

TEST(Initqvtools, LogsSeedsAndTakesTheMainThread) {
  utilities_Reset();
  log_capture_begin();
  initqvtools();
  EXPECT_EQ(log_capture_end(), "initqvtools: Start.\ninitqvtools: End.\n");
  EXPECT_EQ(threadnumber(), 1);
  EXPECT_LE(hostrandomseedvalue(), 0x7FFFFFFFu);
  EXPECT_NE(hostrandomseedvalue(), 1u);  // seeded from the clock
  // Asking with 0 returns the previous result without a new draw; 0 shows that no value from an
  // earlier test is left.
  EXPECT_EQ(randomvalue(0), 0);
}
