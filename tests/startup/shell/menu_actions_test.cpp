#include "startup/shell/menu_actions.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "printer/printer.h"
#include "printer/threaded_host.h"
#include "shell_fixture.h"
#include "startup/shell/panels.h"
#include "terminal/graphics.h"
#include "terminal/output.h"
#include "utilities/files.h"
#include "utilities/log.h"

namespace {

using MenuActionsTest = ShellTest;

// Tags 200 to 231 fill indexes 0 to 31 and tags 110 to 114 fill 32 to 36, which makes 32 + 5 = 37
// entries. An entry added or moved shifts these positions.
TEST_F(MenuActionsTest, TableHoldsTheFixedTagsInOrder) {
  shell_InitMenuActions();
  auto& table = shell_MenuActions();
  ASSERT_EQ(table.size(), 37u);
  EXPECT_EQ(table.front().Tag, 200);
  EXPECT_EQ(table[31].Action, 231);
  EXPECT_EQ(table[32].Tag, 110);
  EXPECT_EQ(table.back().Action, 114);
}

TEST_F(MenuActionsTest, GuestWindowItemsShowAndHideAndAreQueued) {
  // Without this flag the show item is refused with a beep, as the next test checks.
  t_Windows[1].Initialized = true;
  auto& window = headless.WindowRecord(1);
  struct Case {
    int64_t tag;
    bool visible;
    // Showing a window also brings it to the front, while hiding leaves the count alone, hence 1,
    // 1, 2.
    int fronts;
  } cases[] = {{215, true, 1}, {216, false, 1}, {215, true, 2}};
  for (const auto& c : cases) {
    t_MenuEventHandler(sender("Fenster", "Fenster 1", c.tag));
    EXPECT_EQ(window.Visible, c.visible) << c.tag;
    EXPECT_EQ(window.FrontCount, c.fronts) << c.tag;
    EXPECT_EQ(t_Windows[1].Visible.load(), c.visible) << c.tag;
  }
  // Each click queues an event besides doing its action; t_TakeMenuEvent then moves one into
  // t_CurrentMenuEvent.
  ASSERT_EQ(t_MenuQueueLength(), 3u);
  EXPECT_TRUE(t_MenuPending.load());
  ASSERT_TRUE(t_TakeMenuEvent());
  EXPECT_EQ(t_CurrentMenuEvent.Kind, 3);
  EXPECT_EQ(t_CurrentMenuEvent.ItemAction, 215);
  EXPECT_EQ(t_CurrentMenuEvent.MenuTitle, "Fenster");
  EXPECT_GT(t_CurrentMenuEvent.Time, 0);
}

TEST_F(MenuActionsTest, ShowingAnUninitialisedGuestWindowBeeps) {
  log_capture_begin();
  t_MenuEventHandler(sender("Fenster", "Fenster 0", 213));
  auto log = log_capture_end();
  EXPECT_NE(log.find("t_MenuEventHandler: Window #0 not initialized."), std::string::npos);
  EXPECT_EQ(headless.Beeps.load(), 1);
  EXPECT_FALSE(headless.WindowRecord(0).Visible);
  // The refused click is still queued, so the guest learns of it even though no window appeared.
  EXPECT_EQ(t_MenuQueueLength(), 1u);
}

TEST_F(MenuActionsTest, ShellWindowItemsShowAndHideTheirWindows) {
  struct Case {
    int64_t show;
    int window;
  } cases[] = {{205, 12}, {207, 11}, {209, 9}, {211, 8}, {229, 10}};
  for (const auto& c : cases) {
    t_MenuEventHandler(sender("Fenster", "", c.show));
    EXPECT_TRUE(headless.WindowRecord(c.window).Visible) << c.show;
    t_MenuEventHandler(sender("Fenster", "", c.show + 1));
    EXPECT_FALSE(headless.WindowRecord(c.window).Visible) << c.show + 1;
  }
}

TEST_F(MenuActionsTest, HideAllAndHideFront) {
  t_Windows[2].Initialized = true;
  t_MenuEventHandler(sender("Fenster", "", 217));
  t_MenuEventHandler(sender("Fenster", "", 209));
  // Window 9 is put in front by hand, so item 201 must hide it and leave guest window 2 visible
  // for item 200 to hide.
  desktop.front = 9;
  t_MenuEventHandler(sender("Fenster", "", 201));
  EXPECT_FALSE(headless.WindowRecord(9).Visible);
  EXPECT_TRUE(headless.WindowRecord(2).Visible);
  t_MenuEventHandler(sender("Fenster", "", 200));
  for (int n = 0; n <= 12; ++n) EXPECT_FALSE(headless.WindowRecord(n).Visible) << n;
}

TEST_F(MenuActionsTest, ItemsWithoutAnActionRunTheMenuHook) {
  // The hook may run on another thread, so the counter is atomic and the check waits for it to
  // reach 3.
  std::atomic<int> calls{0};
  t_SetMenuHook([&] { calls.fetch_add(1); });
  shell_MenuSender no_menu;
  no_menu.ItemTitle = "Knopf";
  t_MenuEventHandler(sender("Ausführung", "Stop", 0));  // no tag
  t_MenuEventHandler(sender("Ablage", "", 999));        // a tag without an entry
  t_MenuEventHandler(no_menu);                           // sender without a menu
  EXPECT_TRUE(eventually([&] { return calls.load() == 3; }));
  t_MenuEventHandler(sender("Fenster", "", 202));  // an entry whose action the host does not know
  // A call that must not happen cannot be waited for, so this gives a wrong one time to show up
  // before the count is compared.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(t_MenuQueueLength(), 4u);
  ASSERT_TRUE(t_TakeMenuEvent());
  ASSERT_TRUE(t_TakeMenuEvent());
  ASSERT_TRUE(t_TakeMenuEvent());
  // The third event taken is the one from the sender without a menu; it has Kind 0, where the
  // window item above had Kind 3.
  EXPECT_EQ(t_CurrentMenuEvent.Kind, 0);
}

TEST_F(MenuActionsTest, KeyEquivalentIsCarriedIntoTheEvent) {
  auto s = sender("Ausführung", "Stop", 0);
  s.KeyChar = ".";
  s.KeyMods = shell_KeyCommand;
  t_MenuEventHandler(s);
  ASSERT_TRUE(t_TakeMenuEvent());
  EXPECT_EQ(t_CurrentMenuEvent.ItemKeyChar, ".");
  // The key is passed on twice, as text and as its character code. The sender has no tag, so this
  // does not depend on a table entry.
  EXPECT_EQ(t_CurrentMenuEvent.ItemKeyAsc, '.');
  EXPECT_EQ(t_CurrentMenuEvent.ItemKeyMods, shell_KeyCommand);
}

TEST_F(MenuActionsTest, CopyingNeedsASuitableFrontWindow) {
  text.text[host_PrinterWindow] = "gedruckt\rzwei";
  text.text[host_ConsoleWindow] = "Konsole\r\n";
  // Tag 111 copies text and tag 110 a picture. Text needs the printer or console window here, with
  // CR and CR LF each becoming one LF; a front of -1 means there is no front window.
  struct Case {
    int front;
    int64_t tag;
    std::string pasteboard;
    int beeps;
  } cases[] = {
      {9, 111, "gedruckt\nzwei", 0}, {10, 111, "Konsole\n", 0}, {11, 111, "", 1}, {-1, 111, "", 1},
      {3, 110, "", 0},         {9, 110, "", 1},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a refused copy shows as an empty pasteboard and not as the
    // previous case's text.
    headless.SetPasteboardText("");
    headless.Beeps = 0;
    desktop.front = c.front;
    t_MenuEventHandler(sender("Bearbeiten", "", c.tag));
    EXPECT_EQ(headless.PasteboardText(), c.pasteboard) << c.front << "/" << c.tag;
    EXPECT_EQ(headless.Beeps.load(), c.beeps) << c.front << "/" << c.tag;
  }
  // Only the one accepted picture copy reached the desktop; the refused one for window 9 did not.
  EXPECT_EQ(desktop.copied, std::vector<int>{3});
  desktop.picture = false;
  desktop.front = 3;
  headless.Beeps = 0;
  t_MenuEventHandler(sender("Bearbeiten", "", 110));
  EXPECT_EQ(headless.Beeps.load(), 1) << "a window without a picture beeps";
}

TEST_F(MenuActionsTest, CopyingAGuestWindowsTextGivesItsScreenLineByLine) {
  headless.SetResourceFolder(QV64_BUILD_RESOURCES);
  t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
  if (!t_Windows[0].Initialized) GTEST_SKIP() << "the monitor font is not built";
  t_Print(0, "1000: 12 34");
  t_Cr(0);
  t_Print(0, "zweite Zeile");
  // Line 3: two-block cells (upper red, lower red, both, both black, upper
  // red); line 4: quarter cells (upper left, lower right, both) and text.
  auto plot = [](int64_t ink, int64_t x, int64_t y) {
    t_Color(0, ink, 0);
    t_Plot(0, x, y);
  };
  plot(12, 0, 4);
  plot(0, 1, 4);
  plot(12, 1, 5);
  plot(12, 2, 4);
  plot(12, 2, 5);
  plot(0, 3, 4);
  plot(12, 4, 4);
  t_Color(0, 15, 0);
  // Half-size points halve the columns as well: x 3, y 7 is the right lower quarter of the second
  // cell, and x 4, y 6 with x 5, y 7 fill two opposite quarters of the third.
  t_PlotHalfSize(0, 0, 6, true);
  t_PlotHalfSize(0, 3, 7, true);
  t_PlotHalfSize(0, 4, 6, true);
  t_PlotHalfSize(0, 5, 7, true);
  t_Htab(0, 4);
  t_Vtab(0, 4);
  t_Print(0, "#");
  desktop.front = 0;
  t_MenuEventHandler(sender("Bearbeiten", "Text kopieren", 111));
  EXPECT_EQ(headless.PasteboardText(), "1000: 12 34\nzweite Zeile\n\u2580\u2584\u2588 \u2580\n\u2598\u2597\u259A#");
  t_ResetTerminal();
}

TEST_F(MenuActionsTest, ClearingPrinterAndConsoleOrReportingTheMissingView) {
  text.text[host_PrinterWindow] = "a";
  text.text[host_ConsoleWindow] = "b";
  t_MenuEventHandler(sender("Ablage", "", 112));
  t_MenuEventHandler(sender("Ablage", "", 114));
  EXPECT_EQ(text.text[host_PrinterWindow], "");
  EXPECT_EQ(text.text[host_ConsoleWindow], "");
  // With the views gone, each clear item must log its own message and beep once, which gives the
  // two beeps.
  text.missing = {host_PrinterWindow, host_ConsoleWindow};
  log_capture_begin();
  t_MenuEventHandler(sender("Ablage", "", 112));
  t_MenuEventHandler(sender("Ablage", "", 114));
  auto log = log_capture_end();
  EXPECT_NE(log.find("t_MenuEventHandler: Virtual printer window is nil, resource undefined."), std::string::npos);
  EXPECT_NE(log.find("t_MenuEventHandler: System console window is nil, resource undefined."), std::string::npos);
  EXPECT_EQ(headless.Beeps.load(), 2);
}

TEST_F(MenuActionsTest, WindowActionCallsTheHookForGuestWindowsOnly) {
  int calls = 0;
  desktop.front = 2;
  t_MenuEventHandler(sender("Bearbeiten", "", 113));
  EXPECT_EQ(headless.Beeps.load(), 1) << "the default window hook beeps";
  shell_SetWindowHook([&] { ++calls; });
  t_MenuEventHandler(sender("Bearbeiten", "", 113));
  EXPECT_EQ(calls, 1);
  // Window 9 is not a guest window, so the hook's count stays at 1 and the beep is the second one.
  desktop.front = 9;
  t_MenuEventHandler(sender("Bearbeiten", "", 113));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(headless.Beeps.load(), 2);
}

TEST_F(MenuActionsTest, PanelActionsStoreTheChosenFileInTheirEntry) {
  t_MenuAction entry;
  ASSERT_TRUE(shell_GetMenuAction(205, entry));
  // The tag finds the entry and Action decides what it does, so tag 205 no longer shows a window.
  // The local entry is a copy and takes effect only through shell_SetMenuAction.
  entry.Action = 100;  // a program turns the entry into an open panel
  entry.Title = "Laden";
  entry.FileTypes = "bin,obj";
  ASSERT_TRUE(shell_SetMenuAction(entry));
  desktop.chosen = {"/home/user/Mein Programm.obj"};
  t_MenuEventHandler(sender("Ablage", "Laden", 205));
  EXPECT_EQ(desktop.asked, "Laden|bin,obj");
  ASSERT_TRUE(shell_GetMenuAction(205, entry));
  EXPECT_EQ(entry.FileName, "Mein Programm.obj");
  EXPECT_EQ(entry.FilePath, "/home/user/Mein Programm.obj");

  // Action 101 asks for a file to save and proposes the entry's FileName. The empty chosen list
  // stands for a cancelled panel, which must also clear the path left by the open panel.
  entry.Action = 101;
  entry.FileName = "neu.bin";
  shell_SetMenuAction(entry);
  desktop.chosen.clear();
  t_MenuEventHandler(sender("Ablage", "Sichern", 205));
  EXPECT_EQ(desktop.asked, "neu.bin");
  ASSERT_TRUE(shell_GetMenuAction(205, entry));
  EXPECT_EQ(entry.FilePath, "") << "a cancelled panel leaves no file";
  EXPECT_FALSE(shell_GetMenuAction(999, entry));
}

TEST_F(MenuActionsTest, ChooseFromAnotherThreadRunsThePanelOnTheMainThread) {
  ThreadedHost threaded;
  host_Install(&threaded);
  std::thread::id panel_thread;
  class Recorder final : public host_NoDesktop {
   public:
    explicit Recorder(std::thread::id* where) : where_(where) {}
    std::vector<std::string> OpenPanel(const std::string&, const std::string&, const std::string&, bool, bool,
                                       bool) override {
      *where_ = std::this_thread::get_id();
      // Two paths come back although one is wanted; choosefile returns the first.
      return {"/a", "/b"};
    }
    std::string SavePanel(const std::string&, const std::string&, const std::string&, const std::string&) override {
      *where_ = std::this_thread::get_id();
      return "/s";
    }

   private:
    std::thread::id* where_;
  } recorder(&panel_thread);
  host_InstallShellHost(&recorder);
  EXPECT_EQ(choosefile("t", "m", "", true, false), "/a");
  EXPECT_EQ(panel_thread, threaded.MainId());
  // Reset so that the second comparison cannot pass on the thread recorded by the first panel.
  panel_thread = {};
  EXPECT_EQ(choosesavefile("n", "t", "m", ""), "/s");
  EXPECT_EQ(panel_thread, threaded.MainId());
  // The threaded host is a local variable, so the fixture's host is put back before it is
  // destroyed.
  host_Install(&headless);
}

TEST_F(MenuActionsTest, TerminationHookRunsWhenSet) {
  int calls = 0;
  // With no hook set the call must simply return, so only the second call is counted.
  shell_CallTerminationHook();
  shell_SetTerminationHook([&] { ++calls; });
  shell_CallTerminationHook();
  EXPECT_EQ(calls, 1);
}

// The desktop quits without returning to start-up, so what was printed last
// reaches the printer file through the termination call.
TEST_F(MenuActionsTest, TerminationWritesThePrinterFile) {
  const char* tmp = std::getenv("QV64_TEST_TMP");
  const std::string dir = tmp ? tmp : "/tmp";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/printer_at_quit.txt";
  ASSERT_TRUE(p_SetPrinterFile(path));
  p_PrinterWrite(Text{{'q', 'u', 'i', 't'}});
  shell_CallTerminationHook();
  EXPECT_EQ(getstringfromfile(path), "quit");
  p_SetPrinterFile("");
}

}  // namespace
