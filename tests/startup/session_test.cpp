#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "cpu/core_threads.h"
#include "cpu/registers.h"
#include "host/headless/headless.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "printer/printer.h"
#include "startup/main_program.h"
#include "startup/transcript.h"
#include "events/events.h"
#include "terminal/window.h"
#include "utilities/log.h"

namespace {

// The monitor session on a thread of its own, fed with keys, its transcript collected.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_Reset();
    cpu68_ResetRegisters();
    cpu_MonitorReset();
    startup_Reset();
    t_ResetEvents();
    host.SetResourceFolder("/nonexistent/");
    host_Install(&host);
    log_capture_begin();
    startup_SetTranscript([this](const std::vector<uint8_t>& bytes) {
      std::lock_guard guard(lock);
      text += startup_TranscriptText(bytes);
    });
  }
  void TearDown() override {
    if (session.joinable()) session.join();
    cpu68_Shutdown();
    while (cpu68_CoreThreadCount() > 0) std::this_thread::yield();
    startup_Reset();
    t_ResetTerminal();
    p_ResetPrinter();
    log_capture_end();
    host_Install(nullptr);
  }
  void start() { session = std::thread(startup_MonitorSession); }
  void type(const std::string& keys) {
    for (char c : keys) {
      t_Event key;
      key.Kind = 1;
      key.Value = c == '\n' ? 13 : static_cast<uint8_t>(c);
      t_QueueEvent(t_Queue::Key, key);
    }
  }
  // Waits for the session to take what was queued (no clock involved).
  static void until_taken(t_Queue queue) {
    while (t_QueueLength(queue) > 0) std::this_thread::yield();
  }
  std::string transcript() {
    std::lock_guard guard(lock);
    return text;
  }

  HeadlessHost host;
  std::thread session;
  std::mutex lock;
  std::string text;
};

}  // namespace

TEST_F(Session, CapitalQEndsAfterRunningTheLine) {
  type(" q\nquit\nQ\n1000\n");
  start();
  session.join();
  std::string t = transcript();
  EXPECT_NE(t.find(":Q\n"), std::string::npos) << t;
  // The line after "Q" is never read.
  EXPECT_EQ(t.find("1000"), std::string::npos) << t;
  EXPECT_NE(log_captured().find("cpu65_Init: ZolROM68 file not found"), std::string::npos);
  // Without a ROM the core is not run from the empty reset vector.
  EXPECT_EQ(log_captured().find("cpu68_Run"), std::string::npos);
}

TEST_F(Session, MenuEventKeepsTheTypedTextAndThePrompt) {
  start();
  type("10");
  until_taken(t_Queue::Key);
  t_MenuEvent other;
  other.Kind = 3;
  other.MenuTitle = "Ablage";
  other.ItemTitle = "(none of ours)";
  t_QueueMenuEvent(other);
  while (t_MenuQueueLength() > 0) std::this_thread::yield();
  type("00\nq\n");
  session.join();
  std::string t = transcript();
  EXPECT_EQ(t.find(":1000\n"), t.find(':')) << t;
  EXPECT_NE(t.find("0000001000: FF"), std::string::npos) << t;
  // One prompt for the interrupted line, one for "q".
  EXPECT_EQ(std::count(t.begin(), t.end(), ':'), 3) << t;
}

TEST_F(Session, EndOfInputEndsLikeQ) {
  type("1+1\n");
  start();
  std::thread([] { startup_EndOfInput(); }).detach();
  session.join();
  std::string t = transcript();
  EXPECT_NE(t.find(":1+1\n=2\n"), std::string::npos) << t;
  EXPECT_EQ(t.substr(t.size() - 2), ":\n") << t;
}

// A mouse event that arrives just after a Return must not hold the entered
// line back as unfinished text: it runs, and the next line stays separate.
TEST_F(Session, AnEventAfterReturnLeavesTheLineEntered) {
  type("300:41\n");
  t_Event click;
  click.Kind = 2;
  t_QueueEvent(t_Queue::Mouse, click);
  type("300\n");
  start();
  startup_EndOfInput();
  session.join();
  std::string t = transcript();
  EXPECT_NE(t.find(":300:41\n"), std::string::npos) << t;
  EXPECT_NE(t.find("0000000300: 41"), std::string::npos) << t;
}

// An empty last line is a line too: here it ends assembler mode.
TEST_F(Session, AnEmptyLastLineRuns) {
  type("!\n1000:NOP\n\n");
  start();
  startup_EndOfInput();
  session.join();
  std::string t = transcript();
  EXPECT_FALSE(cpu_MonitorAsmMode);
  EXPECT_EQ(t.substr(t.size() - 5), "!\n\n:\n") << t;
}

// A ROM image that loads but leaves every vector at $FF: core 0 double-faults
// at once and stops, and the session goes on to the prompt.
TEST_F(Session, BrokenRomStopsWithADoubleFault) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("qv64_broken_rom_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / startup_RomName, std::ios::binary)
      << "Filename: ZolROM68.obj\rStart   : 0000F000\rEnd     : 0000F003\rLength  : 00000004\r"
         "CPU     : 68QV64\r\r0000F000: 00 00 00 00\r";
  host.SetResourceFolder(folder.string() + "/");
  type("1+1\n");
  start();
  startup_EndOfInput();
  session.join();
  std::filesystem::remove_all(folder);
  std::string log = log_captured();
  EXPECT_NE(log.find("cpu_LoadBinary: Start = $F000"), std::string::npos) << log;
  size_t at = log.find("cpu68_Exception: _Core00 double fault");
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("cpu68_Exception", log.find('\n', at)), std::string::npos) << log;
  EXPECT_NE(transcript().find(":1+1\n=2\n"), std::string::npos) << transcript();
}

// The run statistics go into the window while the line runs; the line's
// buffer (the dump, the guest's WriteText) follows after the whole line, and
// nothing empties it between the commands of one line.
TEST_F(Session, RunStatisticsComeBeforeTheLinesBuffer) {
  type("!\n1000:MOVE.X #41,R0\nCOP WRITETEXT\nSTOP\n1100:COP READTEXT\nMOVE.B R0,3000\nSTOP\n\n");
  type("2000.2001 1000G\n1000G 1100G\n3000\n");
  start();
  startup_EndOfInput();
  session.join();
  std::string t = transcript();
  size_t line = t.find(":2000.2001 1000G\n");
  ASSERT_NE(line, std::string::npos) << t;
  size_t next = t.find(":1000G 1100G\n", line);
  ASSERT_NE(next, std::string::npos) << t;
  const std::string first = t.substr(line, next - line);
  size_t statistics = first.find(" MIPS, 3 instructions, ");
  size_t dump = first.find("0000002000: FF FF");
  EXPECT_LT(statistics, dump) << first;
  EXPECT_NE(dump, std::string::npos) << first;
  // The guest's "A" comes last, after the dump's character column.
  EXPECT_EQ(first.substr(first.size() - 2), "A\n") << first;
  // The second program read the "A" the first one left, so none is printed.
  size_t after = t.find(":3000\n", next);
  ASSERT_NE(after, std::string::npos) << t;
  EXPECT_EQ(t.substr(next, after - next).find('A'), std::string::npos) << t;
  EXPECT_NE(t.find("0000003000: 41", after), std::string::npos) << t;
}
