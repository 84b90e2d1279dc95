// Long monitor output (a dump and a listing across many pieces of the
// streamed output, plain and inverse) leaves the monitor window's picture, its
// screen and the transcript exactly as the digests below, which were taken
// from a build that drew every cell of every line one by one. A deliberate
// change of the font or of the monitor's output changes them: take them anew
// from the build then, after checking the screen by eye.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "cpu/core_threads.h"
#include "cpu/registers.h"
#include "events/events.h"
#include "host/headless/headless.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "printer/printer.h"
#include "startup/main_program.h"
#include "startup/transcript.h"
#include "terminal/window.h"
#include "utilities/log.h"

namespace {

std::string digest(const uint8_t* bytes, size_t count) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (size_t k = 0; k < count; ++k) h = (h ^ bytes[k]) * 0x100000001b3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The monitor lines: 256 bytes 00..FF copied over 64 KiB, then dumped,
// disassembled and dumped again in inverse.
std::string script() {
  std::string s;
  for (int row = 0; row < 8; ++row) {
    char line[80];
    std::snprintf(line, sizeof line, "%X:", 0x100000 + row * 32);
    s += line;
    for (int k = 0; k < 32; ++k) {
      std::snprintf(line, sizeof line, "%02X", row * 32 + k);
      s += line;
    }
    s += '\n';
  }
  return s + "100100<100000.10FEFFM\n100000.10FFFF\n100000.103FFFL\nI\n100000.1007FF\nN\n";
}

class LongOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_Reset();
    cpu68_ResetRegisters();
    cpu_MonitorReset();
    startup_Reset();
    t_ResetEvents();
    // The monitor font and no ROM: nothing of the build's version shows.
    folder = std::filesystem::temp_directory_path() / ("qv64-long-output-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(QV64_BUILD_RESOURCES) + startup_MonitorFontName,
                               folder / startup_MonitorFontName,
                               std::filesystem::copy_options::overwrite_existing);
    host.SetResourceFolder(folder.string() + "/");
    host_Install(&host);
    log_capture_begin();
    startup_SetTranscript([this](const std::vector<uint8_t>& bytes) { text += startup_TranscriptText(bytes); });
  }
  void TearDown() override {
    cpu68_Shutdown();
    while (cpu68_CoreThreadCount() > 0) std::this_thread::yield();
    startup_Reset();
    t_ResetTerminal();
    p_ResetPrinter();
    log_capture_end();
    host_Install(nullptr);
    std::filesystem::remove_all(folder);
  }

  HeadlessHost host;
  std::filesystem::path folder;
  std::string text;
};

}  // namespace

TEST_F(LongOutput, PictureScreenAndTranscriptAsDrawnCellByCell) {
  for (char c : script()) {
    t_Event key;
    key.Kind = 1;
    key.Value = c == '\n' ? 13 : static_cast<uint8_t>(c);
    t_QueueEvent(t_Queue::Key, key);
  }
  std::thread session(startup_MonitorSession);
  startup_EndOfInput();
  session.join();

  const t_Window& w = t_Windows[0];
  ASSERT_TRUE(w.Initialized) << log_captured();
  EXPECT_EQ(digest(t_memory + w.MemoryStart, size_t(w.MemoryEnd - w.MemoryStart + 1)), "9ee63d8f3786eb10") << "picture";
  EXPECT_EQ(digest(t_memory + w.TextMemoryStart, size_t(w.TextMemoryEnd - w.TextMemoryStart + 1)), "df9e033519f9bb7e")
      << "text block";
  EXPECT_EQ(digest(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "9a8b582fbc120c6c") << "transcript";
  std::string screen = startup_ScreenText();
  EXPECT_EQ(digest(reinterpret_cast<const uint8_t*>(screen.data()), screen.size()), "224f53c8cf1eb8e5") << screen;
}
