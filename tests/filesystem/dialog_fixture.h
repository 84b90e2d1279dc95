#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "filesystem/dialog_services.h"
#include "filesystem/dialogs.h"
#include "filesystem/fs_fixture.h"
#include "host/headless/headless.h"
#include "events/events.h"
#include "terminal/terminal.h"

// The file-system fixture with the monitor window on the headless host and a
// prefix folder holding Alpha.bin, beta.obj, deep/ (with inner.obj) and
// Zulu.bin, in the catalog's order. Dialogs take the keys, clicks and file
// events queued before they start; the clock answers from times, in order.
class DialogTest : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    host_.SetResourceFolder(QV64_BUILD_RESOURCES);
    host_Install(&host_);
    t_ResetTerminal();
    t_ResetEvents();
    f_ResetDialogs();
    t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
    ASSERT_TRUE(t_Windows[0].Initialized) << log_captured();
    for (const char* name : {"Alpha.bin", "beta.obj", "Zulu.bin"}) make(name, name);
    std::filesystem::create_directory(dir + "deep");
    make("deep/inner.obj", "inner");
    f_SetDialogClock([this] { return next_time < times.size() ? times[next_time++] : int64_t{0}; });
  }
  void TearDown() override {
    f_ResetDialogs();
    t_ResetEvents();
    t_ResetTerminal();
    host_Install(nullptr);
    FileSystemTest::TearDown();
  }

  void key(int64_t value, bool option = false) {
    t_Event e;
    e.Kind = 1;
    e.Value = value;
    e.OptionPressed = option;
    t_QueueEvent(t_Queue::Key, e);
  }
  void keys(const std::string& s) {
    for (unsigned char c : s) key(c);
  }
  // A click into a text cell of window 0.
  void click(int64_t column, int64_t line) {
    const t_Font& f = t_Windows[0].Font;
    t_Event e;
    e.Kind = 2;
    e.Window = 0;
    e.ClickX = (column - 1) * f.Width + 1;
    e.ClickY = (line - 1) * f.Height + 1;
    t_QueueEvent(t_Queue::Mouse, e);
  }
  // A click on the list row of entry (the list scrolled to the top).
  void click_entry(int64_t entry) { click(f_Dialog.Shape.Left + 3, f_Dialog.Shape.Top + 3 + entry); }
  void file_event(const std::string& path) {
    t_Event e;
    e.Kind = 4;
    e.Description = path;
    e.Value = filekind(path);
    t_QueueEvent(t_Queue::File, e);
  }

  std::string open_dialog(int64_t flags = 0, const std::string& folder = "") {
    return f_OpenDialog(0, folder.empty() ? dir : folder, "Laden", "", 2, 10, 80, flags);
  }
  std::string save_dialog(const std::string& name = "", const std::string& folder = "") {
    return f_SaveDialog(0, folder.empty() ? dir : folder, "Sichern", "Dateiname:", name, 2, 12, 80, 0);
  }
  std::string screen() { return t_GetScreen(0, "\r"); }
  // One line of window 0 as its codes, trailing blanks dropped.
  static std::string line_text(int64_t line) {
    std::string s;
    for (int64_t c = 1; c <= t_Windows[0].TextWidth; ++c) s += char(t_ScrnAsc(0, c, line));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  HeadlessHost host_;
  // What the clock answers, one time a click.
  std::vector<int64_t> times;
  size_t next_time = 0;
};
