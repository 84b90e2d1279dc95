// The shell against the headless host: windows are records, beeps are counted,
// and a scripted desktop answers the key-window and panel questions.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/headless/headless.h"
#include "host/shell_host.h"
#include "printer/fake_text_windows.h"
#include "printer/printer.h"
#include "startup/shell/menu_actions.h"
#include "startup/shell/menus.h"
#include "events/events.h"
#include "terminal/keys.h"
#include "terminal/window.h"

// Answers the shell's desktop questions from values set in advance and records what was asked. A
// test fills front, picture and chosen, drives the shell, then reads copied, asked and changes.
// The fixture below installs its own hosts by address before it resets the menus, events and key
// hooks, and withdraws them in reverse order afterwards, because this state is global and would
// carry over into the next test.
class ScriptedDesktop final : public host_ShellHost {
 public:
  int FrontWindow() override { return front; }
  bool CopyPicture(int window) override {
    copied.push_back(window);
    return picture;
  }
  // Title and types are joined with a bar, so "Open" and "obj" would read "Open|obj". SavePanel
  // writes the same field, so asked holds the latest panel's request.
  std::vector<std::string> OpenPanel(const std::string& title, const std::string&, const std::string& types, bool,
                                     bool, bool) override {
    asked = title + "|" + types;
    return chosen;
  }
  std::string SavePanel(const std::string& name, const std::string&, const std::string&,
                        const std::string&) override {
    asked = name;
    return chosen.empty() ? std::string() : chosen.front();
  }
  void MenusChanged() override { ++changes; }

  int front = -1;
  bool picture = true;
  std::vector<int> copied;
  std::vector<std::string> chosen;
  std::string asked;
  int changes = 0;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_Install(&headless);
    host_InstallShellHost(&desktop);
    host_InstallTextWindows(&text);
    shell_ResetMenus();
    shell_ResetMenuActions();
    t_ResetEvents();
    t_ResetKeyHooks();
    // t_Windows is global: a window left open by an earlier test would otherwise still count as
    // initialized.
    for (auto& w : t_Windows) w.Initialized = false;
  }
  void TearDown() override {
    for (auto& w : t_Windows) w.Initialized = false;
    t_ResetEvents();
    t_ResetKeyHooks();
    p_ResetPrinter();
    // The installed hosts are members of this fixture, so their pointers go before the members are
    // destroyed.
    host_InstallTextWindows(nullptr);
    host_InstallShellHost(nullptr);
    host_Install(nullptr);
  }

  // Waits for something a hook thread does; bounded so a fault fails the test.
  template <class F>
  static bool eventually(F condition) {
    // Polls up to 3000 times with a sleep of at least 1 ms between, so about three seconds or
    // more. The condition runs again after the loop and must bear repeated calls.
    for (int i = 0; i < 3000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
  }

  static shell_MenuSender sender(std::string menu, std::string item, int64_t tag) {
    shell_MenuSender s;
    s.HasMenu = true;
    s.MenuTitle = std::move(menu);
    s.ItemTitle = std::move(item);
    s.Tag = tag;
    return s;
  }

  HeadlessHost headless;
  ScriptedDesktop desktop;
  FakeTextWindows text;
};
