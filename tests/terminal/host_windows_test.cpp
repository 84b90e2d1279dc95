/*
 * Drives the window calls against the fixture's host and compares up to three views of the same
 * state: what t_WindowPos returns, the t_Windows table and the records the host keeps. Tests that
 * need a ready window call open_monitor first; refusals are provoked with window numbers that were
 * not set up or whose shell window was removed, and are looked up in the captured log. The last
 * test runs t_QuitProgram on a background thread and learns through atomics how that thread ended.
 */
#include <thread>

#include "terminal_fixture.h"
#include "utilities/threads.h"

using HostWindows = TerminalTest;

TEST_F(HostWindows, GeometryOfTheMonitorWindow) {
  open_monitor();
  t_Area(0, 3, 4, 70, 20);
  // The picture is 80 columns of 16 by 25 lines of 32, so 1280 by 800. A border of 16 on both
  // sides adds 32 to width and height; the title adds 28 to the height alone.
  const int64_t outer_w = 1280 + 32, outer_h = 800 + 32 + 28;
  host_Rect frame = host_.WindowRecord(0).Frame;
  EXPECT_EQ(frame.Width, outer_w);
  EXPECT_EQ(frame.Height, outer_h);
  // Selectors 4 and 5 derive the area's size with both ends counted: 70 - 3 + 1 = 68 and 20 - 4 +
  // 1 = 17. Selector 20 is the host's Y, measured from the bottom of the screen, and 14 turns it
  // into the distance from the top.
  struct Case {
    int64_t selector, value;
  } cases[] = {
      {0, 3},         {1, 4},         {2, 70},           {3, 20},
      {4, 68},        {5, 17},        {6, 80},           {7, 25},
      {8, 1280},      {9, 800},       {10, outer_w},     {11, outer_h - 28},
      {12, outer_h},  {13, int64_t(frame.X)}, {14, 1080 - int64_t(frame.Y) - outer_h},
      {15, 1920},     {16, 1080},     {17, 28},          {18, 16},
      {19, 16},       {20, int64_t(frame.Y)}, {21, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(t_WindowPos(0, c.selector), c.value) << "selector " << c.selector;
}

TEST_F(HostWindows, ShellWindowsUseTheirFrames) {
  host_.WindowRecord(9).Frame = {10, 20, 300, 200};
  // Selector 2 is the frame's width less one, 300 - 1 = 299, whereas 7 is its full height.
  EXPECT_EQ(t_WindowPos(9, 2), 299);
  EXPECT_EQ(t_WindowPos(9, 7), 200);
  EXPECT_EQ(t_WindowPos(9, 18), 0);
  // The requested height excludes the title, so 100 becomes a frame height of 128.
  t_WindowSize(9, -1, -1, 400, 100);
  EXPECT_EQ(host_.WindowRecord(9).Frame.Height, 100 + 28);
  host_.RemoveShellWindow(8);
  t_WindowVisible(8, true);
  EXPECT_EQ(t_WindowPos(8, 6), 0);
  EXPECT_NE(log_captured().find("t_WindowVisible: Pasteboard window is nil, resource undefined."), std::string::npos);
  EXPECT_NE(log_captured().find("t_WindowPos: Window does not exist."), std::string::npos);
}

TEST_F(HostWindows, SizeWithMinusOneKeepsTheFrame) {
  open_monitor();
  host_Rect before = host_.WindowRecord(0).Frame;
  t_WindowSize(0, -1, -1, -1, -1);
  host_Rect after = host_.WindowRecord(0).Frame;
  EXPECT_EQ(after.X, before.X);
  EXPECT_EQ(after.Y, before.Y);
  EXPECT_EQ(after.Width, before.Width);
  EXPECT_EQ(after.Height, before.Height);
  t_WindowSize(3, 0, 0, 10, 10);
  EXPECT_NE(log_captured().find("t_WindowSize: Window #3 not initialized."), std::string::npos);
}

TEST_F(HostWindows, FrontShowsAHiddenWindow) {
  open_monitor();
  t_WindowVisible(0, false);
  EXPECT_FALSE(t_Windows[0].Visible);
  EXPECT_EQ(t_Windows[0].UpdateDuration, 0);
  t_WindowFront(0);
  EXPECT_TRUE(t_Windows[0].Visible);
  EXPECT_TRUE(host_.WindowRecord(0).Visible);
  EXPECT_EQ(host_.WindowRecord(0).FrontCount, 1);
}

TEST_F(HostWindows, BorderColourWrapsThePaletteIndex) {
  open_monitor();
  // Index 17 wraps to palette entry 1, a red, which is why the host's background shows full red
  // and no green.
  t_ColorBorder(0, 17);
  EXPECT_EQ(t_Windows[0].RGBColorBorder, t_Palette[1]);
  EXPECT_EQ(host_.WindowRecord(0).Background.Red, 0xFF);
  EXPECT_EQ(host_.WindowRecord(0).Background.Green, 0);
  t_ColorBorder(5, 1);
  EXPECT_NE(log_captured().find("t_ColorBorder: Window #5 not initialized."), std::string::npos);
}

TEST_F(HostWindows, CenterAndTitle) {
  open_monitor();
  // A frame of 1312 by 860 on a 1920 by 1080 screen lands at X = 304, Y = 110.
  t_WindowCenter(0);
  host_Rect f = host_.WindowRecord(0).Frame;
  EXPECT_EQ(f.X, (1920 - f.Width) / 2);
  EXPECT_EQ(f.Y, (1080 - f.Height) / 2);
  t_WindowTitle(0, "Monitor");
  EXPECT_EQ(host_.WindowTitle(0), "Monitor");
  t_WindowTitleVisible(0, false);
  EXPECT_FALSE(host_.WindowRecord(0).TitleVisible);
  t_WindowTitle(13, "x");
  EXPECT_NE(log_captured().find("t_WindowTitle: Window does not exist."), std::string::npos);
}

TEST_F(HostWindows, HiddenTitleLeavesNoTitleHeight) {
  t_InitWindow(1, 8, false, 64, 64, 0, 0, t_Font{}, false);
  EXPECT_EQ(t_Windows[1].TitleHeight, 0);
  EXPECT_FALSE(host_.WindowRecord(1).TitleVisible);
  EXPECT_NE(log_captured().find("t_InitWindow: GraphicWindow #1 title will be invisible."), std::string::npos);
}

TEST_F(HostWindows, QuitProgramEndsOnlyTheCallingThread) {
  open_monitor();
  std::atomic<bool> after{false}, ended{false};
  startbackground([&] {
    struct Mark {
      std::atomic<bool>& ended;
      ~Mark() { ended = true; }  // runs while the thread unwinds
    } mark{ended};
    t_QuitProgram(0);
    after = true;
  });
  // The polling is bounded, so a thread that never unwinds fails the test after some two seconds
  // instead of hanging it.
  for (int i = 0; i < 2000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(ended);
  EXPECT_FALSE(after);
  EXPECT_EQ(line_text(0, 25), "(Programm Ende)");
  EXPECT_EQ(colour_at(0, 1, 25), 0x10);
  EXPECT_NE(log_captured().find("t_QuitProgram: Quitting current thread with message in window #0.\n"),
            std::string::npos);
  EXPECT_EQ(host_.ViewRecord(0).Redraws.load(), 1);
}
