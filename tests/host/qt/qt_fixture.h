// One offscreen QApplication for the whole run, a Qt host installed for each
// test, and a small graphic guest window to show, type at and click on.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <memory>
#include <thread>

#include "host/qt/qt_host.h"
#include "printer/printer.h"
#include "startup/shell/menu_actions.h"
#include "startup/shell/menus.h"
#include "events/events.h"
#include "terminal/keys.h"
#include "terminal/update.h"
#include "terminal/window.h"

QApplication& qt_TestApplication();

class QtHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_TestApplication();
    t_ResetTerminal();
    host = std::make_unique<QtHost>();
    host_Install(host.get());
    host_InstallTextWindows(host.get());
    host_InstallShellHost(host.get());
    shell_ResetMenus();
    shell_ResetMenuActions();
  }
  void TearDown() override {
    t_ResetTerminal();
    p_ResetPrinter();
    host_InstallShellHost(nullptr);
    host_InstallTextWindows(nullptr);
    host_Install(nullptr);
    host.reset();
  }

  // A 32-bit graphic window of 64 x 32 pixels with margins of 4, shown.
  void OpenGraphicWindow(uint8_t n) {
    t_InitWindow(n, 32, false, 64, 32, 4, 4, t_Font{}, true);
    t_Windows[n].Visible = true;
    host->Guest(n)->show();
  }

  // Lets the main thread serve posted work until the condition holds (bounded).
  template <class F>
  static bool serve_until(F condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 3000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }

  std::unique_ptr<QtHost> host;
};
