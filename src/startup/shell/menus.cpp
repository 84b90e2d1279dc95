/*
 * Keeps the menu bar as plain data and lets the program look up, read and delete items by menu
 * title and position. The bar is built from shell_DefaultMenus on first use. The program's calls
 * run through host_OnMain, and a deletion is followed by MenusChanged so that the host can update
 * what it displays. shell_SetupMenus uses the same calls to remove unwanted items.
 */
#include "startup/shell/menus.h"

#include "host/host.h"
#include "host/shell_host.h"
#include "utilities/log.h"

namespace {

constexpr int64_t last_position = 65535;

// The modifiers are kept only together with a key; an item without one gets 0.
shell_MenuItem item(std::string title, int64_t tag = 0, std::string key = {}, uint64_t mods = shell_KeyCommand) {
  return {std::move(title), tag, key, key.empty() ? 0 : mods};
}
// A separator is an item with an empty title, which is how shell_SetupMenus recognises it.
shell_MenuItem separator() { return {}; }

std::vector<shell_Menu>& menus() {
  static std::vector<shell_Menu> bar = shell_DefaultMenus();
  return bar;
}

// The pointer leads into the live bar, so it must not be kept across a change to the list of
// menus.
shell_Menu* find_menu(std::string_view title) {
  for (auto& m : menus())
    if (m.Title == title) return &m;
  return nullptr;
}

// Position 65535 names the last item; anything else must be inside the menu.
bool resolve(const shell_Menu& menu, int64_t& position) {
  // In an empty menu this gives -1, which the range test then rejects. The position is changed in
  // place, so the caller goes on with the real index.
  if (position == last_position) position = int64_t(menu.Items.size()) - 1;
  return position >= 0 && position < int64_t(menu.Items.size());
}

// The menu of an item operation, or null (and the reason logged for the
// routine) when the menu or the position does not exist.
shell_Menu* menu_with(const char* routine, std::string_view menu, int64_t& position) {
  auto* m = find_menu(menu);
  if (!m) {
    logline(routine, "Menu not found.");
    return nullptr;
  }
  if (!resolve(*m, position)) {
    logline(routine, "Item position out of range");
    return nullptr;
  }
  return m;
}

void remove_titled(std::string_view menu, std::string_view title) {
  // The search is repeated after each deletion because later items move up. Duplicates go too, and
  // the loop ends at -1 (no such item) or -2 (no such menu).
  for (auto index = t_MenuItemIndex(menu, title); index >= 0; index = t_MenuItemIndex(menu, title))
    t_MenuItemDelete(menu, index);
}

}  // namespace

std::vector<shell_Menu> shell_DefaultMenus() {
  // Tags are those of the menu-action table; items without a tag reach the
  // program's menu handler by their titles.
  std::vector<shell_Menu> bar;
  bar.push_back({"Ablage",
                 {item("Befehlsliste drucken"), item("Statistik drucken"), separator(),
                  item("Drucker löschen", 112), item("Konsole löschen", 114), separator(),
                  item("Beenden", 0, "q")}});
  bar.push_back({"Bearbeiten",
                 {item("Bild kopieren", 110, "p"), item("Text kopieren", 111, "c"), separator(),
                  item("Fensteraktion", 113)}});
  bar.push_back({"Ausführung",
                 {item("Stop", 0, "."), item("Reset", 0, "r"), separator(), item("IRQ"), item("NMI"), separator(),
                  item("Statistik löschen")}});
  shell_Menu window{"Fenster", {}};
  window.Items = {item("Alle Fenster ausblenden", 200), item("Fenster ausblenden", 201, "w"), separator()};
  for (int n = 0; n < 8; ++n) {
    // Tags count in pairs from 213: window 3 gets 219 to show and 220 to hide, the numbers that
    // shell_DoMenuAction splits up again.
    window.Items.push_back(item("Fenster " + std::to_string(n) + " zeigen", 213 + 2 * n));
    window.Items.push_back(item("Fenster " + std::to_string(n) + " ausblenden", 214 + 2 * n));
  }
  window.Items.push_back(separator());
  const struct {
    const char* name;
    int64_t show;
  } shell_windows[] = {{"Drucker", 209}, {"Konsole", 229}, {"Zwischenablage", 211}, {"Einstellungen", 207},
                       {"Hauptfenster", 205}};
  for (const auto& w : shell_windows) {
    window.Items.push_back(item(std::string(w.name) + " zeigen", w.show));
    // The hide tag directly follows the show tag, as with 209 and 210 for "Drucker".
    window.Items.push_back(item(std::string(w.name) + " ausblenden", w.show + 1));
  }
  bar.push_back(std::move(window));
  return bar;
}

std::vector<shell_Menu>& shell_Menus() { return menus(); }

// The menus belong to the main thread; the program asks from its own.
int64_t t_MenuItemIndex(std::string_view menu, std::string_view title) {
  // -1 means that the menu has no such item and -2 that the menu itself is missing; callers test
  // for a negative value to cover both.
  int64_t index = -1;
  host_OnMain([&] {
    auto* m = find_menu(menu);
    if (!m) {
      logline("t_MenuItemIndex", "Menu not found.");
      index = -2;
      return;
    }
    for (size_t i = 0; i < m->Items.size(); ++i)
      if (m->Items[i].Title == title) {
        index = int64_t(i);
        return;
      }
  });
  return index;
}

void t_MenuItemDelete(std::string_view menu, int64_t position) {
  host_OnMain([&] {
    auto* m = menu_with("t_MenuItemDelete", menu, position);
    if (!m) return;
    m->Items.erase(m->Items.begin() + position);
    // Comes after the erase, so the host sees the shortened menu.
    host_Shell().MenusChanged();
  });
}

// An empty result can mean a missing menu, a position out of range or a separator.
std::string t_MenuItemTitle(std::string_view menu, int64_t position) {
  std::string title;
  host_OnMain([&] {
    auto* m = menu_with("t_MenuItemTitle", menu, position);
    if (!m) return;
    title = m->Items[size_t(position)].Title;
  });
  return title;
}

void shell_SetupMenus() {
  // Only menus that exist are touched, so asking for the English ones does not
  // log a missing menu on every start.
  const char* edit_menus[] = {"Bearbeiten", "Edit"};
  for (const char* title : {"Special Characters…", "Emoji & Symbols", "Emoji & Symbole", "Start Dictation…",
                            "Diktat starten …"})
    for (const char* menu : edit_menus)
      if (find_menu(menu)) remove_titled(menu, title);
  for (const char* menu : edit_menus) {
    auto* m = find_menu(menu);
    // Runs after the removals above, since they can leave a separator at the end: without "Emoji &
    // Symbols" below it, the line would divide nothing. The test for an empty menu must come
    // before back(), and one trailing separator is removed per menu.
    if (m && !m->Items.empty() && m->Items.back().Title.empty()) t_MenuItemDelete(menu, last_position);
  }
  for (const char* title : {"Tile Window to Left of Screen", "Tile Window to Right of Screen", "Vollbildmodus"}) {
    for (const char* menu : {"Fenster", "Window"}) {
      // Looking up the index first means the log line appears only for an item that is really
      // there.
      if (find_menu(menu) && t_MenuItemIndex(menu, title) >= 0) {
        logline("t_InitMemory", "*** Found " + std::string(menu) + " Menu Item " + std::string(title));
        remove_titled(menu, title);
      }
    }
  }
}

// Assigns new contents to the same vector, so a reference from shell_Menus stays valid, but
// pointers to single menus or items do not.
void shell_ResetMenus() { menus() = shell_DefaultMenus(); }
