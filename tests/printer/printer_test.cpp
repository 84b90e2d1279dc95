/*
 * Exercises the printer and console text buffers, the thread that shows them in a window and the
 * file that follows the printed output. Every test gets a fresh FakeTextWindows and a printer
 * reset before and after it, because the p_ functions share state across the whole process. Bytes
 * go in through the Put and Write calls and can be read back from the buffer at once. Window and
 * file contents may follow later from another thread, so the tests poll for them with eventually
 * instead of comparing right away.
 */
#include "printer/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "host/host.h"
#include "printer/fake_text_windows.h"
#include "printer/threaded_host.h"
#include "utilities/files.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"

namespace {

using namespace std::chrono_literals;

// Waits for a condition that the printer thread brings about; the bound is only
// there so that a broken thread fails instead of hanging the run.
template <class F>
bool eventually(F condition) {
  // Each round sleeps at least 1 ms, so a condition that stays false fails after three seconds or
  // a little more.
  for (int i = 0; i < 3000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  // Checks once more so that a change during the last sleep still counts.
  return condition();
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p_ResetPrinter();
    host_InstallTextWindows(&windows);
  }
  // The fake is a member of the fixture and dies with it, so the host must drop its pointer here,
  // after the printer has been reset.
  void TearDown() override {
    p_ResetPrinter();
    host_InstallTextWindows(nullptr);
  }
  FakeTextWindows windows;
};

TEST_F(PrinterTest, MissingViewIsReportedAndNothingHappens) {
  // The fake then reports no view for this window, which is the state all four calls below must
  // survive.
  windows.missing = {host_PrinterWindow};
  log_capture_begin();
  p_SetPrinter("x");
  EXPECT_EQ(p_GetPrinter(), "");
  p_SetRuler("....");
  p_InitPrinter();
  auto log = log_capture_end();
  // Each call logs under its own name, so one shared message would not satisfy the loop.
  for (const char* line : {"p_SetPrinter: Virtual printer window is nil, resource undefined.\n",
                           "p_GetPrinter: Virtual printer window is nil, resource undefined.\n",
                           "p_SetRuler: Virtual printer window is nil, resource undefined.\n",
                           "p_InitPrinter: Virtual printer window is nil, resource undefined.\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_FALSE(p_PrinterThreadRunning.load());
  EXPECT_TRUE(windows.text.empty());
}

TEST_F(PrinterTest, SetAndGetTouchTheViewNotTheBuffer) {
  // Buffer and view get different contents on purpose: if setting or reading the view went through
  // the buffer, one of the two checks would see the other's text.
  p_PrinterPut('a');
  p_SetPrinter("x");
  EXPECT_EQ(p_GetPrinter(), "x");
  EXPECT_EQ(p_PrinterBuffer().Elements, std::vector<uint8_t>{'a'});
}

TEST_F(PrinterTest, InitPreparesTheWindowAndStartsOneThread) {
  // Leaves old text in the window and a byte in the buffer, since initialising must remove both.
  windows.text[host_PrinterWindow] = "old";
  p_PrinterPut('z');
  log_capture_begin();
  p_InitPrinter();
  // The second call must find the thread already running and leave it at that.
  p_InitPrinter();
  // The start line is logged by the new thread itself, so the capture must stay open until it has
  // arrived.
  ASSERT_TRUE(eventually([] { return log_captured().find("Start as thread #") != std::string::npos; }));
  auto log = log_capture_end();
  EXPECT_EQ(windows.ruler[host_PrinterWindow], ruler(160, false, true));
  EXPECT_TRUE(windows.plain.count(host_PrinterWindow));
  EXPECT_EQ(windows.ViewText(host_PrinterWindow), "");  // under its lock: the thread may be updating it
  EXPECT_TRUE(p_PrinterBuffer().Elements.empty());
  EXPECT_TRUE(p_PrinterThreadRunning.load());
  auto first = log.find("p_PrinterAutoUpdateProcess: Start as thread #");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("p_PrinterAutoUpdateProcess: Start as thread #", first + 1), std::string::npos) << "a second thread started";
}

TEST_F(PrinterTest, ThreadShowsTheBufferAsUtf8OrLatin1) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string shown;
  } cases[] = {
      {{0xE4}, "\xC3\xA4"},               // not UTF-8: Latin-1 ä
      {{0xC3, 0xA4, '!'}, "\xC3\xA4!"},   // valid UTF-8 stays as it is
      {{'A', 13, 'B'}, "A\rB"},
  };
  p_StartPrinterThread();
  for (const auto& c : cases) {
    // Drops the bytes of the previous case; otherwise the window would show both and never equal
    // this case's text.
    p_ResetPrinter();
    p_StartPrinterThread();
    p_PrinterWrite(Text{c.bytes});
    EXPECT_TRUE(eventually([&] { return windows.ViewText(host_PrinterWindow) == c.shown; }))
        << "shown: " << windows.ViewText(host_PrinterWindow);
    EXPECT_EQ(p_PrinterBuffer().Elements, c.bytes) << "showing must not consume the buffer";
  }
}

TEST_F(PrinterTest, OutputSoonAfterAnUpdateWaitsForTheInterval) {
  p_StartPrinterThread();
  // An update has just happened: the next one may come only 101 ms later.
  p_PrinterUpdateTime.store(p_AbsoluteMilliseconds());
  // The byte comes after the time stamp, because with an older stamp the thread could show it at
  // once.
  p_PrinterPut('q');
  // 40 ms is well inside the 101 ms interval, so no update may have been made yet.
  std::this_thread::sleep_for(40ms);
  EXPECT_EQ(windows.Sets(host_PrinterWindow), 0);
  EXPECT_TRUE(eventually([&] { return windows.ViewText(host_PrinterWindow) == "q"; }));
}

TEST_F(PrinterTest, BytesFromSeveralThreadsAreNeitherLostNorTorn) {
  p_StartPrinterThread();
  constexpr int per_thread = 20000;
  std::thread a([] { for (int i = 0; i < per_thread; ++i) p_PrinterPut('a'); });
  std::thread b([] { for (int i = 0; i < per_thread; ++i) p_PrinterPut('b'); });
  a.join();
  b.join();
  // Only the total of 40000 is checked, as the order of a and b depends on scheduling. A torn
  // append would leave the sum short.
  EXPECT_EQ(p_PrinterBuffer().Elements.size(), size_t(2 * per_thread));
  EXPECT_TRUE(eventually([&] { return windows.ViewText(host_PrinterWindow).size() == size_t(2 * per_thread); }));
}

TEST_F(PrinterTest, TakeReadsTheBufferFromTheFront) {
  // An empty buffer gives -1, which no byte value from 0 to 255 can be mistaken for.
  EXPECT_EQ(p_PrinterTake(), -1);
  p_PrinterWrite(Text{{'h', 'i'}});
  EXPECT_EQ(p_PrinterTake(), 'h');
  EXPECT_EQ(p_PrinterTake(), 'i');
  EXPECT_EQ(p_PrinterTake(), -1);
}

TEST_F(PrinterTest, ClearingEmptiesViewAndBufferOrReportsTheMissingView) {
  struct Case {
    int window;
    bool (*clear)();
    void (*put)(uint8_t);
    Text (*buffer)();
  } cases[] = {{host_PrinterWindow, p_ClearPrinter, p_PrinterPut, p_PrinterBuffer},
               {host_ConsoleWindow, p_ClearConsole, p_ConsolePut, p_ConsoleBuffer}};
  for (const auto& c : cases) {
    // The round before left its own window marked as missing.
    windows.missing.clear();
    windows.text[c.window] = "text";
    c.put('x');
    EXPECT_TRUE(c.clear()) << c.window;
    EXPECT_EQ(windows.text[c.window], "") << c.window;
    EXPECT_TRUE(c.buffer().Elements.empty()) << c.window;

    windows.missing = {c.window};
    // The successful clear emptied the buffer, so a size of 1 after the refused one means that
    // exactly this byte was kept.
    c.put('y');
    EXPECT_FALSE(c.clear()) << c.window;
    EXPECT_EQ(c.buffer().Elements.size(), 1u) << "a failed clear keeps the buffer";
  }
}

TEST_F(PrinterTest, ViewsAreTouchedOnlyOnTheMainThread) {
  ThreadedHost threaded;
  host_Install(&threaded);
  p_SetPrinter("from the program");
  EXPECT_EQ(p_GetPrinter(), "from the program");
  EXPECT_TRUE(p_ClearPrinter());
  // The threaded host is a local and is gone before TearDown runs, so it is uninstalled within the
  // test.
  host_Install(nullptr);
  ASSERT_EQ(windows.callers.size(), 2u);
  for (auto id : windows.callers) EXPECT_EQ(id, threaded.MainId());
}

}  // namespace

namespace {

TEST_F(PrinterTest, ConsoleWritesAreAppendedAndShownInTheConsoleWindow) {
  p_ConsoleWrite("Hallo ");
  p_ConsoleWrite("Welt\n\xC3\xA4");
  Text t = p_ConsoleBuffer();
  EXPECT_EQ(std::string(t.Elements.begin(), t.Elements.end()), "Hallo Welt\n\xC3\xA4");
  EXPECT_TRUE(eventually([&] { return windows.ViewText(host_ConsoleWindow) == "Hallo Welt\n\xC3\xA4"; }));
}

// Creates the base directory but not the folders inside name, which the test of the refused
// printer file relies on.
std::string temp_path(const std::string& name) {
  const char* tmp = std::getenv("QV64_TEST_TMP");
  const std::string dir = tmp ? tmp : "/tmp";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

TEST_F(PrinterTest, ThePrinterFileGetsEverythingPrintedAndIsRenewedByClearing) {
  const std::string path = temp_path("printer_follows.txt");
  setstringtofile(path, "from an earlier run");
  ASSERT_TRUE(p_SetPrinterFile(path));
  EXPECT_EQ(getstringfromfile(path), "") << "a new file from the start";
  p_StartPrinterThread();
  // Latin-1 in one write, then a UTF-8 character cut between two writes.
  p_PrinterWrite(Text{{'a', 0xE4, '\r'}});
  // The file gets the Latin-1 byte E4 as UTF-8 C3 A4 and the carriage return as a newline, whereas
  // the window keeps the carriage return.
  EXPECT_TRUE(eventually([&] { return getstringfromfile(path) == "a\xC3\xA4\n"; }));
  p_PrinterWrite(Text{{'b', 0xC3}});
  // Seeing b in the window proves that an update ran while C3 still lacked its second byte; B6
  // then completes it to C3 B6.
  EXPECT_TRUE(eventually([&] { return windows.ViewText(host_PrinterWindow).find('b') != std::string::npos; }));
  p_PrinterWrite(Text{{0xB6}});
  // What the guest reads back stays in the file.
  EXPECT_EQ(p_PrinterTake(), 'a');
  EXPECT_TRUE(eventually([&] { return getstringfromfile(path) == "a\xC3\xA4\nb\xC3\xB6"; })) << getstringfromfile(path);

  EXPECT_TRUE(p_ClearPrinter());
  EXPECT_EQ(getstringfromfile(path), "");
  p_PrinterPut('c');
  // Writes before it returns, so the next check needs no polling.
  p_WritePrinterFile();
  EXPECT_EQ(getstringfromfile(path), "c");
  // After the final write nothing touches the file: the process is ending.
  p_PrinterPut('d');
  EXPECT_TRUE(eventually([&] { return windows.ViewText(host_PrinterWindow) == "cd"; }));
  // Longer than the 101 ms interval, so that a late write by the thread would show up.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(getstringfromfile(path), "c");
}

TEST_F(PrinterTest, ThePrinterFileThatCannotBeMadeIsRefused) {
  EXPECT_FALSE(p_SetPrinterFile(temp_path("no such folder/printer.txt")));
  p_PrinterPut('x');
  p_WritePrinterFile();
  EXPECT_FALSE(std::filesystem::exists(temp_path("no such folder")));
}

TEST_F(PrinterTest, BuffersKeepTheirLastSixteenMebibytesAndTheFileEverything) {
  const std::string path = temp_path("printer_all.txt");
  ASSERT_TRUE(p_SetPrinterFile(path));
  // Three-byte characters, so that the cut must find a character's start.
  std::string euro;
  // 2^20 characters of three bytes are 3 MiB, so seven rounds print 21 MiB to each buffer, more
  // than the 16 it keeps.
  for (int i = 0; i < 1 << 20; ++i) euro += "\xE2\x82\xAC";
  const Text chunk{{euro.begin(), euro.end()}};
  for (int round = 0; round < 7; ++round) {
    p_PrinterWrite(chunk);
    p_ConsoleWrite(euro);
  }
  for (Text kept : {p_PrinterBuffer(), p_ConsoleBuffer()}) {
    // Moving the cut forward to the next character's start can cost up to two bytes.
    EXPECT_GE(kept.Elements.size(), p_WindowTextLimit - 2);
    // A buffer may run over by a sixteenth of the limit before it is trimmed.
    EXPECT_LE(kept.Elements.size(), p_WindowTextLimit + p_WindowTextLimit / 16);
    EXPECT_EQ(kept.Elements.front(), 0xE2) << "cut inside a character";
  }
  p_WritePrinterFile();
  EXPECT_EQ(std::filesystem::file_size(path), 7 * euro.size());
}

}  // namespace
