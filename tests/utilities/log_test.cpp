/*
 * Captures log output as one string and checks its exact shape, first from a single thread and
 * then from four at once. The capture has to begin before the log calls, and ending it returns the
 * collected text.
 */
#include "utilities/log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Log, LinesAndPiecesKeepTheirShape) {
  log_capture_begin();
  logline("mmu_Init", "MMU-page-size:    16 bit");
  // logtext adds no newline, so the next logline continues on the same line.
  logtext("mmu_Init", "Illegal cpu (7)");
  logline("cpu68_Run", "_Core00 started");
  EXPECT_EQ(log_capture_end(),
            "mmu_Init: MMU-page-size:    16 bit\n"
            "mmu_Init: Illegal cpu (7)"
            "cpu68_Run: _Core00 started\n");
}

TEST(Log, LinesFromManyThreadsAreNeverTorn) {
  log_capture_begin();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) logline("worker", std::string(40, char('a' + t)));
    });
  // All threads must be joined before the capture ends, or some of the 4 * 200 lines could be
  // absent.
  for (auto& th : threads) th.join();
  std::string all = log_capture_end();
  size_t lines = 0, start = 0;
  for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
    std::string line = all.substr(start, end - start);
    // "worker: " is 8 characters and the payload 40. From index 8 on, a line must repeat one
    // letter; a second letter would mean two threads were mixed.
    ASSERT_EQ(line.size(), 48u) << line;
    EXPECT_EQ(line.find_first_not_of(line[8], 8), std::string::npos) << line;
  }
  EXPECT_EQ(lines, 800u);
}
