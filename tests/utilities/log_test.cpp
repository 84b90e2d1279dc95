/*
 * Checks the log through its two inspectable ends, the in-memory capture and a size-bounded file.
 * The capture tests bracket their writes between begin and end, and the end call returns the text.
 * The file test works in its own directory and compares the current file and its ".old" neighbour
 * after each step.
 */
#include "utilities/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

TEST(Log, LinesAndPiecesKeepTheirShape) {
  log_capture_begin();
  logline("mmu_Init", "MMU-page-size:    16 bit");
  // A piece gets its prefix but no newline, so the next line's prefix follows it directly in the
  // expected text.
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
  // All writers must finish before the capture ends, or lines would be missing from the count.
  for (auto& th : threads) th.join();
  std::string all = log_capture_end();
  size_t lines = 0, start = 0;
  for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
    std::string line = all.substr(start, end - start);
    // "worker: " takes 8 characters and the letters 40, so a whole line has 48 and its letters,
    // from index 8, are all alike.
    ASSERT_EQ(line.size(), 48u) << line;
    EXPECT_EQ(line.find_first_not_of(line[8], 8), std::string::npos) << line;
  }
  EXPECT_EQ(lines, 800u);
}

namespace {

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Log, BoundedFileKeepsThePreviousRunAndStaysSmall) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("qv64_log_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = (dir / "qv64.log").string();
  {
    // The unnamed stream closes at the semicolon, so the text is on disk before the log takes over
    // the path.
    std::ofstream(path) << "earlier run\n";
  }
  ASSERT_TRUE(log_tobounded(path, 40));
  logline("first", "0123456789");  // 18 bytes
  logline("second", "012345678");  // 18 bytes: 36 in all, within the limit
  EXPECT_EQ(file_text(path), "first: 0123456789\nsecond: 012345678\n");
  EXPECT_EQ(file_text(path + ".old"), "earlier run\n");
  logline("third", "0123456789");  // would pass 40: the full file moves aside
  EXPECT_EQ(file_text(path), "third: 0123456789\n");
  EXPECT_EQ(file_text(path + ".old"), "first: 0123456789\nsecond: 012345678\n");
  // One line longer than the limit is still written whole, alone in its file.
  logline("long", std::string(50, 'x'));
  EXPECT_EQ(file_text(path), "long: " + std::string(50, 'x') + "\n");
  log_tostdout();
  // A file that cannot be made leaves the log where it was.
  EXPECT_FALSE(log_tobounded((dir / "missing" / "qv64.log").string(), 40));
  EXPECT_EQ(log_sink(), LogSink::StandardOutput);
  fs::remove_all(dir);
}
