#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "filesystem/file_table.h"
#include "filesystem/guest_strings.h"
#include "filesystem/services.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "utilities/files.h"
#include "utilities/log.h"

// Guest memory as start-up leaves it, a file system reset to nothing, and a
// fresh temporary folder as the prefix; the log is collected.
class FileSystemTest : public ::testing::Test {
 protected:
  // Guest addresses the tests put their strings at.
  static constexpr int64_t kName = 0x8000, kName2 = 0x8100, kAnswer = 0x200;

  void SetUp() override {
    mmu_Reset();
    cpu_MonitorReset();
    f_Reset();
    log_capture_begin();
    ASSERT_TRUE(mmu_Init(6, 16));
    const char* base = std::getenv("QV64_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "fs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
    FSPrefix = dir;
  }
  void TearDown() override {
    log_capture_end();
    // Locked files keep nothing from being removed, but unlock them anyway.
    std::error_code ignored;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ignored))
      if (e.is_regular_file(ignored)) lockfile(e.path().string(), false);
    std::filesystem::remove_all(dir, ignored);
    f_Reset();
  }

  // Puts a guest string at address and returns the address.
  int64_t str(const std::string& s, int64_t address = kName) {
    mmu_SetByte(address, s.size(), true);
    for (size_t k = 0; k < s.size(); ++k) mmu_SetByte(address + 1 + int64_t(k), uint8_t(s[k]), true);
    return address;
  }
  // The guest string at address, byte for byte.
  std::string guest(int64_t address = kAnswer) {
    int64_t n = mmu_GetByte(address, true);
    std::string s;
    for (int64_t k = 1; k <= n; ++k) s.push_back(char(mmu_GetByte(address + k, true)));
    return s;
  }
  std::string at(const std::string& name) const { return dir + name; }
  void make(const std::string& name, const std::string& content = "") {
    ASSERT_EQ(setstringtofile(at(name), content), 0);
  }
  std::string content(const std::string& name) {
    auto b = getbinaryfromfile(at(name));
    return std::string(b.begin(), b.end());
  }
  int64_t error() const { return FSErrorCode.load(); }
  bool logged(const std::string& text) { return log_captured().find(text) != std::string::npos; }

  std::string dir;  // with a trailing "/"
};
