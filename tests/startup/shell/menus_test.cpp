/*
 * Checks the shell's menu model: finding, naming and deleting items, tidying the menus at
 * start-up, and the default menu bar. Menus are plain lists of titled items that the tests replace
 * or read directly through shell_Menus. Successful deletions are reported to the desktop, which
 * the fake counts, while failures are only logged. Changes made from another thread have to pass
 * through the main thread.
 */
#include "startup/shell/menus.h"

#include "printer/threaded_host.h"
#include "shell_fixture.h"
#include "utilities/log.h"

namespace {

using MenusTest = ShellTest;

TEST_F(MenusTest, ItemIndexAndTitleFindItemsByTitleAndPosition) {
  shell_Menus() = {{"Ablage", {{"Eins"}, {"Zwei"}, {""}, {"Zwei"}}}};
  // Positions count from 0 and the first match wins, so "Zwei" gives 1 and not 3. A missing item
  // gives -1 and a missing menu -2; the empty title finds the separator at 2.
  struct Case {
    const char* menu;
    const char* item;
    int64_t index;
  } cases[] = {{"Ablage", "Eins", 0}, {"Ablage", "Zwei", 1}, {"Ablage", "Drei", -1}, {"Ablage", "", 2},
               {"Fehlt", "Eins", -2}};
  for (const auto& c : cases) EXPECT_EQ(t_MenuItemIndex(c.menu, c.item), c.index) << c.menu << "/" << c.item;

  // Position 65535 stands for the last item, here the second "Zwei" at 3. Position 4 is one past
  // the end and gives an empty title, as does -1.
  struct TitleCase {
    const char* menu;
    int64_t position;
    const char* title;
  } titles[] = {{"Ablage", 0, "Eins"}, {"Ablage", 65535, "Zwei"}, {"Ablage", 4, ""}, {"Ablage", -1, ""},
                {"Fehlt", 0, ""}};
  for (const auto& c : titles) EXPECT_EQ(t_MenuItemTitle(c.menu, c.position), c.title) << c.position;
}

TEST_F(MenusTest, FailuresAreLoggedAndChangeNothing) {
  shell_Menus() = {{"Ablage", {{"Eins"}}}};
  log_capture_begin();
  t_MenuItemIndex("Fehlt", "x");
  t_MenuItemDelete("Fehlt", 0);
  // The menu has a single item, so position 1 is the first one out of range.
  t_MenuItemDelete("Ablage", 1);
  t_MenuItemTitle("Fehlt", 0);
  t_MenuItemTitle("Ablage", 7);
  auto log = log_capture_end();
  // The whole log is compared, so an extra message would fail the test too.
  EXPECT_EQ(log,
            "t_MenuItemIndex: Menu not found.\n"
            "t_MenuItemDelete: Menu not found.\n"
            "t_MenuItemDelete: Item position out of range\n"
            "t_MenuItemTitle: Menu not found.\n"
            "t_MenuItemTitle: Item position out of range\n");
  EXPECT_EQ(shell_Menus()[0].Items.size(), 1u);
  EXPECT_EQ(desktop.changes, 0);
}

TEST_F(MenusTest, DeleteRemovesByPositionAndTellsTheDesktop) {
  shell_Menus() = {{"Ablage", {{"Eins"}, {"Zwei"}, {"Drei"}}}};
  // Removes the last item, "Drei"; deleting position 0 then takes "Eins" and leaves "Zwei".
  t_MenuItemDelete("Ablage", 65535);
  t_MenuItemDelete("Ablage", 0);
  ASSERT_EQ(shell_Menus()[0].Items.size(), 1u);
  EXPECT_EQ(shell_Menus()[0].Items[0].Title, "Zwei");
  // The desktop is told once for each deletion.
  EXPECT_EQ(desktop.changes, 2);
}

TEST_F(MenusTest, TheProgramThreadChangesMenusOnlyThroughTheMainThread) {
  class Recorder final : public host_NoDesktop {
   public:
    // Keeps the thread that reported the change, for comparison with the host's main thread.
    void MenusChanged() override { changed_on = std::this_thread::get_id(); }
    std::thread::id changed_on;
  } recorder;
  ThreadedHost threaded;
  host_Install(&threaded);
  host_InstallShellHost(&recorder);
  t_MenuItemDelete("Ausführung", t_MenuItemIndex("Ausführung", "NMI"));
  EXPECT_EQ(recorder.changed_on, threaded.MainId());
  EXPECT_EQ(t_MenuItemIndex("Ausführung", "NMI"), -1);
  EXPECT_EQ(t_MenuItemTitle("Ausführung", 0), "Stop");
  // Recorder and threaded host are local, so the fixture's own objects are put back before these
  // two are destroyed.
  host_InstallShellHost(&desktop);
  host_Install(&headless);
}

TEST_F(MenusTest, SetupRemovesSystemItemsAndTrailingSeparators) {
  // Once the system items are gone, the empty title in the first two menus stands last and has to
  // go as well. The last menu holds nothing but system items and ends up empty.
  shell_Menus() = {
      {"Bearbeiten", {{"Kopieren"}, {"Emoji & Symbole"}, {"Diktat starten …"}, {""}}},
      {"Edit", {{"Copy"}, {"Start Dictation…"}, {"Special Characters…"}, {"Emoji & Symbols"}, {""}}},
      {"Fenster", {{"Vollbildmodus"}, {"Fenster 0 zeigen"}}},
      {"Window", {{"Tile Window to Left of Screen"}, {"Tile Window to Right of Screen"}}},
  };
  log_capture_begin();
  shell_SetupMenus();
  auto log = log_capture_end();
  auto titles = [](int m) {
    std::string all;
    for (auto& i : shell_Menus()[m].Items) all += i.Title + ";";
    return all;
  };
  EXPECT_EQ(titles(0), "Kopieren;");
  EXPECT_EQ(titles(1), "Copy;");
  EXPECT_EQ(titles(2), "Fenster 0 zeigen;");
  EXPECT_EQ(titles(3), "");
  EXPECT_NE(log.find("*** Found Fenster Menu Item Vollbildmodus"), std::string::npos);
  EXPECT_NE(log.find("*** Found Window Menu Item Tile Window to Left of Screen"), std::string::npos);
  EXPECT_EQ(log.find("Menu not found."), std::string::npos) << log;
}

TEST_F(MenusTest, DefaultMenusReachTheActionTableAndTheProgramHandler) {
  shell_InitMenuActions();
  auto& bar = shell_Menus();
  std::vector<std::string> titles;
  for (auto& m : bar) titles.push_back(m.Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Ablage", "Bearbeiten", "Ausführung", "Fenster"}));
  // A tag without a table entry would leave its item without an action; items with tag 0 are
  // skipped.
  for (auto& m : bar)
    for (auto& i : m.Items)
      if (i.Tag) {
        bool found = false;
        for (auto& a : shell_MenuActions()) found = found || a.Tag == i.Tag;
        EXPECT_TRUE(found) << i.Title;
      }
  // Each guest window has a pair of tags, 213 + 2n to show and 214 + 2n to hide, so window 7 uses
  // 227 and 228.
  for (int n = 0; n < 8; ++n) {
    auto show = t_MenuItemIndex("Fenster", "Fenster " + std::to_string(n) + " zeigen");
    auto hide = t_MenuItemIndex("Fenster", "Fenster " + std::to_string(n) + " ausblenden");
    ASSERT_GE(show, 0);
    ASSERT_GE(hide, 0);
    EXPECT_EQ(bar[3].Items[size_t(show)].Tag, 213 + 2 * n);
    EXPECT_EQ(bar[3].Items[size_t(hide)].Tag, 214 + 2 * n);
  }
  // These items are found by title; a result of 0 or more rules out both -1 and -2.
  for (const char* item : {"Stop", "Reset", "IRQ", "NMI", "Statistik löschen"})
    EXPECT_GE(t_MenuItemIndex("Ausführung", item), 0) << item;
  for (const char* item : {"Befehlsliste drucken", "Statistik drucken"})
    EXPECT_GE(t_MenuItemIndex("Ablage", item), 0) << item;
}

}  // namespace
