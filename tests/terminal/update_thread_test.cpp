#include <thread>

#include "terminal_fixture.h"

using UpdateThread = TerminalTest;

namespace {

// Waits (bounded) until the condition holds; the thread runs on its own clock.
template <class F>
bool eventually(F condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

}  // namespace

TEST_F(UpdateThread, RedrawsOnlyAutoUpdatingWindowsBetweenFrames) {
  t_InitWindow(0, 8, true, 64, 32, 0, 0, t_Font{}, true);
  t_InitWindow(1, 8, false, 64, 32, 0, 0, t_Font{}, true);
  t_InitWindow(2, 8, true, 64, 32, 0, 0, t_Font{}, true);
  t_Windows[0].RefreshRate = 0;           // every pass
  t_Windows[2].VerticalBlank = false;     // its view is still presenting
  ASSERT_TRUE(eventually([&] { return host_.ViewRecord(0).DeferredRedraws.load() >= 3; }));
  EXPECT_EQ(host_.ViewRecord(1).DeferredRedraws.load(), 0);
  EXPECT_EQ(host_.ViewRecord(2).DeferredRedraws.load(), 0);
  EXPECT_GT(t_Windows[0].UpdateStarted, 0);
}

TEST_F(UpdateThread, WindowWithoutViewIsReported) {
  t_InitWindow(1, 8, true, 64, 32, 0, 0, t_Font{}, true);
  host_.RemoveView(1);
  EXPECT_TRUE(eventually([] {
    return log_captured().find("t_WindowAutoUpdateProcess: Window #1 view is nil, resource undefined.") !=
           std::string::npos;
  }));
}

TEST_F(UpdateThread, EndsWhenTheTerminalStops) {
  open_monitor();
  ASSERT_TRUE(eventually([] { return log_captured().find("t_WindowAutoUpdateProcess: Start.") != std::string::npos; }));
  t_ResetTerminal();
  EXPECT_NE(log_captured().find("t_WindowAutoUpdateProcess: End."), std::string::npos);
  EXPECT_FALSE(t_UpdateThreadStarted.load());
}

// Those that draw windows sleep while the program waits for input and wake
// for the end of the wait or anything they are told to see.
TEST_F(UpdateThread, DrawersSleepOnlyWhileTheProgramWaitsForInput) {
  t_SetInputWait(false);
  t_WaitForDrawing(t_DrawGeneration());  // the program works: no sleep at all

  t_SetInputWait(true);
  uint64_t seen = t_DrawGeneration();
  std::thread woken([seen] { t_WaitForDrawing(seen); });
  t_WakeDrawers();
  woken.join();

  seen = t_DrawGeneration();
  std::thread ended([seen] { t_WaitForDrawing(seen); });
  t_SetInputWait(false);
  ended.join();
  EXPECT_FALSE(t_InputWaiting());
}

// At rest the thread asks for one more frame and then none until the wait ends.
TEST_F(UpdateThread, OneFrameAfterTheInputWaitBegins) {
  t_InitWindow(0, 8, true, 64, 32, 0, 0, t_Font{}, true);
  t_Windows[0].RefreshRate = 0;
  auto redraws = [&] { return host_.ViewRecord(0).DeferredRedraws.load(); };
  t_SetInputWait(true);
  ASSERT_TRUE(eventually([&] { return redraws() >= 1; }));
  // Every further frame needs a wake-up, and each wake-up brings one.
  for (int i = 0; i < 3; ++i) {
    int before = redraws();
    t_WakeDrawers();
    ASSERT_TRUE(eventually([&] { return redraws() > before; })) << i;
  }
  t_SetInputWait(false);
}
