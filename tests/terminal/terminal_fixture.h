// A fresh terminal on the headless host for every test, with the monitor font
// the build makes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "memory/mmu.h"
#include "terminal/terminal.h"
#include "utilities/log.h"

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.SetResourceFolder(QV64_BUILD_RESOURCES);
    host_Install(&host_);
    log_capture_begin();
    t_ResetTerminal();
  }
  void TearDown() override {
    t_ResetTerminal();
    host_Install(nullptr);
    log_capture_end();
  }

  // The monitor window as the main program opens it.
  void open_monitor(uint8_t window = 0, int64_t depth = 24) {
    t_InitWindow(window, depth, 80, 25, 16, "MenloRegular 16x32.font");
    ASSERT_TRUE(t_Windows[window].Initialized) << log_captured();
  }

  // What the text block holds at a cell.
  static uint8_t char_at(uint8_t window, int64_t column, int64_t line) {
    const t_Window& w = t_Windows[window];
    return t_memory[w.TextMemoryStart + (line - 1) * w.TextWidth + column - 1];
  }
  static uint8_t colour_at(uint8_t window, int64_t column, int64_t line) {
    const t_Window& w = t_Windows[window];
    return t_memory[t_ColourPlane(w) + (line - 1) * w.TextWidth + column - 1];
  }
  // One line of the screen as text, codes as Latin-1 characters.
  static std::string line_text(uint8_t window, int64_t line) {
    std::string s;
    for (int64_t c = 1; c <= t_Windows[window].TextWidth; ++c) s += char(char_at(window, c, line));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  void key(int64_t value) {
    t_Event e;
    e.Kind = 1;
    e.Value = value;
    t_QueueEvent(t_Queue::Key, e);
  }
  void keys(std::string_view s) {
    for (unsigned char c : s) key(c);
  }

  HeadlessHost host_;
};
