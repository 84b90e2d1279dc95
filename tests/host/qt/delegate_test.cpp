/*
 * Runs the application delegate through launch and termination with a small test program, then
 * checks how the text windows lay out their contents. The program runs on its own thread and
 * reports through atomics, while the main thread serves events until it has run. Documents given
 * at launch arrive as file events in the queue.
 */
#include <QResizeEvent>

#include "host/qt/app_delegate.h"
#include "qt_fixture.h"
#include "utilities/log.h"

namespace {

using QtDelegateTest = QtHostTest;

std::atomic<bool> program_ran{false};
// Starts as true, so the check for false passes only if the program really ran on another thread.
std::atomic<bool> program_on_main{true};
// The program is a plain function without arguments and finds the host here, so this must be set
// before the launch.
QtHost* running_host = nullptr;

void test_program() {
  program_on_main = running_host->IsMainThread();
  // Set last, because the waiting test reads program_on_main once it sees this flag.
  program_ran = true;
}

TEST_F(QtDelegateTest, LaunchStartsTheProgramThreadThenHandsOverTheDocuments) {
  running_host = host.get();
  program_ran = false;
  AppDelegate delegate(*host, test_program);
  log_capture_begin();
  delegate.applicationWillFinishLaunching();
  delegate.applicationDidFinishLaunching({"/tmp/eins.obj", "/tmp"});
  EXPECT_TRUE(serve_until([] { return program_ran.load(); }));
  int terminations = 0;
  shell_SetTerminationHook([&] { ++terminations; });
  delegate.applicationWillTerminate();
  auto log = log_capture_end();
  EXPECT_FALSE(program_on_main.load());
  EXPECT_TRUE(delegate.Launched());
  EXPECT_EQ(terminations, 1);
  auto at = [&](const char* line) { return log.find(line); };
  ASSERT_NE(at("applicationWillFinishLaunching: Called.\n"), std::string::npos) << log;
  EXPECT_LT(at("applicationWillFinishLaunching: Called."), at("applicationDidFinishLaunching: Start."));
  EXPECT_LT(at("Program: Start."), at("applicationDidFinishLaunching: End."));
  EXPECT_NE(at("applicationWillTerminate: Called."), std::string::npos);
  ASSERT_EQ(t_QueueLength(t_Queue::File), 2u);
  ASSERT_TRUE(t_TakeEvent(t_Queue::File));
  EXPECT_EQ(t_CurrentFileEvent.Description, "/tmp/eins.obj");
  ASSERT_TRUE(t_TakeEvent(t_Queue::File));
  EXPECT_EQ(t_CurrentFileEvent.Value, 2) << "a folder";
  // The menus are set up for the program: the action table is there.
  EXPECT_EQ(shell_MenuActions().size(), 37u);
}

TEST_F(QtDelegateTest, TextWindowsFollowTheResizeRules) {
  struct Case {
    int window;
    bool ruler;
  } cases[] = {{8, false}, {9, true}, {10, true}};
  for (const auto& c : cases) {
    auto* w = host->Text(c.window);
    w->resize(700, 500);
    // Sent directly, so the layout is done before the checks and does not depend on the window
    // being shown.
    QResizeEvent resize(QSize(700, 500), QSize());
    QApplication::sendEvent(w, &resize);
    int title = w->BarHeight();
    QRect text = w->TextView()->geometry();
    if (!c.ruler) {
      EXPECT_EQ(text, QRect(10, title + 10, 680, 500 - 20 - title)) << c.window;
      continue;
    }
    // With a ruler the text has 20 points on each side and gives up 15 more in height: 660 wide
    // and 445 minus the bar high.
    EXPECT_EQ(text.size(), QSize(700 - 40, 500 - 40 - title - 15)) << c.window;
    EXPECT_EQ(text.left(), 20);
    // QRect::bottom() is the last row inside the rectangle, hence the 1.
    EXPECT_EQ(text.bottom() + 1, 500 - 20) << "20 points above the bottom";
    EXPECT_EQ(w->Ruler()->width(), 700 - 48);
    EXPECT_EQ(w->Ruler()->height(), 19);
    EXPECT_LE(w->Ruler()->geometry().bottom(), text.top()) << "the ruler sits above the text";
    EXPECT_GE(w->Ruler()->geometry().top(), title) << "and below the menu bar";
  }
}

}  // namespace
