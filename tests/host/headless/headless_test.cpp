/*
 * Checks the host that works without a screen: it keeps views, windows, titles, redraw counts,
 * beeps and pasteboard text as plain records that a test can read back. Its last test also swaps
 * the installed host that host() returns.
 */
#include <gtest/gtest.h>

#include "host/headless/headless.h"

TEST(HeadlessHost, ViewsWindowsAndTheirRecords) {
  HeadlessHost h;
  host_View* v = h.View(3);
  ASSERT_NE(v, nullptr);
  host_Window* w = h.WindowOfView(v);
  EXPECT_EQ(w, h.ShellWindow(3));
  EXPECT_EQ(h.View(8), nullptr);
  EXPECT_NE(h.ShellWindow(12), nullptr);
  EXPECT_EQ(h.ShellWindow(13), nullptr);

  h.SetFrame(w, {1, 2, 3, 4});
  EXPECT_EQ(h.Frame(w).Height, 4);
  h.SetVisible(w, true);
  EXPECT_TRUE(h.IsVisible(w));
  h.SetTitle(w, "T");
  EXPECT_EQ(h.WindowTitle(3), "T");

  h.RemoveView(3);
  EXPECT_EQ(h.View(3), nullptr);
}

TEST(HeadlessHost, CountsAndPasteboard) {
  HeadlessHost h;
  int seen = -1;
  h.OnRedraw = [&](int window, bool) { seen = window; };
  h.RequestRedraw(h.View(2), true);
  h.RequestRedraw(h.View(2), false);
  // A redraw request without a view is ignored: the counts stay at one each.
  h.RequestRedraw(nullptr, false);
  EXPECT_EQ(h.ViewRecord(2).Redraws.load(), 1);
  EXPECT_EQ(h.ViewRecord(2).DeferredRedraws.load(), 1);
  EXPECT_EQ(seen, 2);
  h.Beep();
  h.Beep();
  EXPECT_EQ(h.Beeps.load(), 2);
  h.SetPasteboardText("Grüße");
  EXPECT_EQ(h.PasteboardText(), "Grüße");
  int ran = 0;
  h.RunOnMainThread([&] { ++ran; });
  // The work has already run when the call returns.
  EXPECT_EQ(ran, 1);
}

TEST(HeadlessHost, InstallingAndTheNullHost) {
  HeadlessHost h;
  h.SetResourceFolder("/tmp/res");
  EXPECT_EQ(h.ResourceFolder(), "/tmp/res/");
  host_Install(&h);
  EXPECT_EQ(&host(), &h);
  // Uninstalled before h goes out of scope, since host() refers to the object itself.
  host_Install(nullptr);
  EXPECT_EQ(host().View(0), nullptr);  // the null host has no views
  host_OnMain([] {});
}
