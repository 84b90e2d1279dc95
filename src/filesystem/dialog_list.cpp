// The open dialog: the framed catalog list, its keys, clicks and file events.
#include <algorithm>

#include "filesystem/catalog.h"
#include "filesystem/dialog_wait.h"
#include "filesystem/dialogs.h"
#include "filesystem/file_table.h"
#include "filesystem/volumes.h"
#include "host/host.h"
#include "events/events.h"
#include "terminal/fonts.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/files.h"
#include "utilities/hoststrings.h"
#include "utilities/paths.h"
#include "utilities/utf8.h"

namespace {

// Shows a folder's catalog entries as a framed list in a terminal window and lets keys, clicks and
// dropped files move through it. f_OpenDialog loads the folder, draws the frame and passes keys to
// f_DialogKey until one chooses or cancels; f_DialogServeEvents handles clicks and file events and
// reports a double click through f_Dialog.Chosen. They share the list, its path, top row and
// selection, and the shape in f_Dialog, which must be set before anything is drawn. Going to
// another folder empties the list, loads it again and redraws the inside.
constexpr int64_t kDoubleClick = 250;  // milliseconds

// Gives -1 for an empty list, so range tests against it fail without a special case.
int64_t last() { return int64_t(f_CatList.size()) - 1; }
// A symbolic link (3) counts as a folder here, whatever it points to.
bool is_folder(const f_CatItem& item) { return item.KindNum == 2 || item.KindNum == 3; }
std::string with_slash(std::string folder) { return folder.empty() || folder.back() != '/' ? folder + "/" : folder; }

// Path and filter stay, because a reload still needs the filter.
void empty_catalog() {
  f_CatList.clear();
  f_CatStatus = 0;
  f_CatCount = 0;
  f_CatTop = 0;
  f_CatSelected = -1;
}

void draw_list() {
  const f_DialogShape& d = f_Dialog.Shape;
  t_Window& w = t_Windows[d.Window];
  t_Area(d.Window, d.Left + 1, d.Top + 3, d.Left + d.Width - 2, d.Top + d.Rows + 2);
  t_Normal(d.Window);
  for (int64_t row = 0; row < d.Rows; ++row) {
    int64_t entry = f_CatTop + row;
    w.TextVpos = d.Top + 3 + row;
    w.TextHpos = d.Left + 1;
    bool selected = false;
    if (entry >= 0 && entry <= last()) {
      selected = entry == f_CatSelected;
      if (selected) t_Inverse(d.Window);
      t_Print(d.Window, f_CatStr(f_CatList[size_t(entry)], d.Width, false));
      t_Normal(d.Window);
    }
    // Remembers where the text stopped: the selection bar is continued from this column.
    int64_t end = w.TextHpos;
    t_ClearEndOfLine(d.Window);
    if (!selected) continue;
    // The bar reaches the frame; cell by cell, so the cursor stays and the
    // last row does not scroll the list.
    t_Inverse(d.Window);
    for (int64_t column = end; column <= d.Left + d.Width - 2; ++column)
      t_PrintSymbol(d.Window, ' ', w.TextColor, column, d.Top + 3 + row);
    t_Normal(d.Window);
  }
}

void draw_inside() {
  const f_DialogShape& d = f_Dialog.Shape;
  t_Window& w = t_Windows[d.Window];
  int64_t inside = d.Width - 2;
  t_Area(d.Window, d.Left + 1, d.Top + 1, d.Left + d.Width - 2, d.Bottom - 1);
  t_CursorHome(d.Window);
  t_ClearEndOfWindow(d.Window);
  std::string folder = t_ConvertUniCode(f_CatPath);
  // A path that is too long is cut to leave one cell for the mark: with 38 cells inside, 37
  // characters and the mark.
  if (int64_t(utf8_count(folder)) > inside) {
    folder = strleft(folder, inside - 1);
    utf8_append(folder, 191);
  }
  w.TextVpos = d.Top + 1;
  w.TextHpos = d.Left + 1;
  t_Inverse(d.Window);
  // Blanks are added and the result cut again, so the inverse bar fills the line. The max keeps a
  // negative width from turning into a huge size_t.
  t_Print(d.Window, strleft(strcenter(folder, inside) + std::string(size_t(std::max<int64_t>(inside, 0)), ' '), inside));
  t_Normal(d.Window);
  w.TextVpos = d.Top + 2;
  w.TextHpos = d.Left + 1;
  t_TitleBar(d.Window, std::to_string(f_CatList.size()) + " Objekte", inside);
  f_CatTop = 0;
  // Set to 0 even when the list is empty, so code that uses the selection has to check it against
  // last() first.
  f_CatSelected = 0;
  draw_list();
}

void load(const std::string& folder, bool aliases) {
  empty_catalog();
  // Set before loading, because f_CatLoad records the path after a success alone; the title line
  // thus names the requested folder even when loading fails.
  f_CatPath = with_slash(folder);
  f_CatLoad(f_CatPath, false, false, aliases, f_CatFilter);
  draw_inside();
}
void reload_at(const std::string& folder) { load(folder, false); }
void reload_user(UserFolder which) { reload_at(userfolder(which) + "/"); }

void go_up() {
  // "/" has no parent. Otherwise the closing slash comes off first, so that "/a/b/" leads to
  // "/a/".
  if (f_CatPath.size() < 2) return;
  reload_at(parentfolder(f_CatPath.substr(0, f_CatPath.size() - 1)));
}

void enter_selected() {
  const f_CatItem& item = f_CatList[size_t(f_CatSelected)];
  // The new path is a string of its own, built before the reload empties the list that item refers
  // to.
  reload_at(f_CatPath + item.Name + "/");
}

bool has_selection() { return f_CatSelected >= 0 && f_CatSelected <= last(); }

// Select index and show it as the first row, unless fewer than a screenful would follow.
void select_as_top(int64_t index) {
  f_CatSelected = index;
  // With 20 entries and 8 rows, index 15 gives top row 12, so the last screenful stays full.
  f_CatTop = std::min(index, std::max<int64_t>(int64_t(f_CatList.size()) - f_Dialog.Shape.Rows, 0));
  draw_list();
}

void type_ahead(int64_t key) {
  if (f_CatList.empty()) return;  // End on an empty list moves nothing
  int64_t wanted = strlowercode(key);
  // When no name starts at or after the wanted letter, the last entry is selected.
  int64_t found = last();
  for (int64_t k = 0; k <= last(); ++k) {
    const std::string& name = f_CatList[size_t(k)].Name;
    size_t at = 0;
    int64_t first = name.empty() ? 0 : strlowercode(int64_t(utf8_next(name, at)));
    // Takes the first entry at or past the letter: with "alpha" and "delta", c selects "delta". An
    // empty name counts as 0 and so comes before the letters.
    if (first >= wanted) {
      found = k;
      break;
    }
  }
  select_as_top(found);
}

// A click in text cells of the dialog's window.
int64_t click(int64_t column, int64_t line) {
  const f_DialogShape& d = f_Dialog.Shape;
  // Row and column relative to the frame's corner: row 1 is the path line, and the list starts at
  // row 3.
  int64_t r = line - d.Top, c = column - d.Left;
  if (r == 1) {
    // A click on the path line goes up one folder, and from the root to the list of volumes.
    if (f_CatPath == "/") reload_at(std::string(volumesfolder));
    else go_up();
    return 0;
  }
  // With f_CatTop 10, a click on row 3 means entry 10.
  int64_t entry = r + f_CatTop - 3;
  if (r < 3 || r > d.Rows + 2 || c < 1 || c > d.Width - 2 || entry < 0 || entry > last()) return 0;
  int64_t now = f_DialogNow();
  // A second click on the same entry up to and including 250 ms later is a double click.
  bool twice = entry == f_Dialog.LastClick.Index && f_Dialog.LastClick.Time >= 0 && now - f_Dialog.LastClick.Time <= kDoubleClick;
  if (twice) {
    // Forgotten, so that a third quick click starts a new pair.
    f_Dialog.LastClick = {};
    f_CatSelected = entry;
    if (is_folder(f_CatList[size_t(entry)]) && !f_CatChooseFolders) {
      enter_selected();
      return 0;
    }
    // The same result as the Return key, for a file or, when folders may be chosen, a folder.
    return 13;
  }
  f_Dialog.LastClick = {entry, now};
  f_CatSelected = entry;
  draw_list();
  return 0;
}

// A path the host handed over: a file is shown selected in its folder, a
// folder is opened (its contents are what the user dropped it for).
void file_event(const t_Event& event) {
  std::string path = event.Description;
  int kind = filekind(f_HostPath(path));
  if (kind == 2) {
    std::string folder = with_slash(path);
    // A folder already on show is not loaded again, so its selection and scroll position stay.
    if (folder != f_CatPath) reload_at(folder);
    return;
  }
  if (kind != 1) return;
  std::string folder = parentfolder(path);
  if (folder != f_CatPath) reload_at(folder);
  std::string name = filename(path);
  for (int64_t k = 0; k <= last(); ++k)
    if (f_CatList[size_t(k)].Name == name) {
      select_as_top(k);
      return;
    }
  // The file may be missing from the list, for instance because the type filter leaves it out; the
  // selection then stays as it is.
  draw_list();
}

void draw_frame(uint8_t window, const std::string& title, int64_t top, int64_t rows, int64_t width) {
  const t_Window& w = t_Windows[window];
  f_DialogShape& d = f_Dialog.Shape;
  d.Window = window;
  // A dialog never leaves its window: it is as wide as the window at most,
  // and at least one list row is drawn below its four lines of frame.
  d.Width = std::min(f_DialogWidth(width), w.TextWidth);
  // Centres the frame: 40 columns in a window of 80 start at column 21 and end at 60.
  d.Left = w.TextWidth / 2 - d.Width / 2 + 1;
  // Leaves room for the smallest frame: in 24 lines the top is at most 20, which gives bottom 24
  // and one list row.
  d.Top = std::clamp<int64_t>(top, 1, std::max<int64_t>(w.TextHeight - 4, 1));
  d.Bottom = std::min(d.Top + std::max<int64_t>(rows, 1) + 3, w.TextHeight);
  // Taken from the bottom after it was limited, so it may be less than the rows asked for.
  d.Rows = d.Bottom - d.Top - 3;
  t_FullArea(window);
  t_Dialog(window, title, d.Left, d.Top, d.Left + d.Width - 1, d.Bottom);
  draw_inside();
}

}  // namespace

void f_DialogServeEvents() {
  // A negative column means that no click is left.
  for (auto [column, line] = t_GetMouseText(f_Dialog.Shape.Window); column >= 0;
       std::tie(column, line) = t_GetMouseText(f_Dialog.Shape.Window)) {
    if (click(column, line) == 13) {
      f_Dialog.Chosen = true;
      // Clicks and file events still waiting stay in their queues, so they can't change the
      // selection just chosen.
      return;
    }
  }
  while (t_FilePending.load(std::memory_order_relaxed) && t_TakeEvent(t_Queue::File)) file_event(t_CurrentFileEvent);
}

// Returns 0 for a key dealt with here, 13 for a choice and 27 for cancel. Keys without a meaning
// here come back unchanged.
int64_t f_DialogKey(int64_t key) {
  const int64_t rows = f_Dialog.Shape.Rows;
  switch (key) {
    case 1: reload_at(parentfolder(host().ApplicationPath())); return 0;
    case 2:
      if (f_CatSelected >= 1) {
        f_CatSelected = 0;
        f_CatTop = 0;
        draw_list();
      }
      return 0;
    case 3:
      if (f_CatSelected < last()) {
        f_CatSelected = std::min(f_CatSelected + rows, last());
        f_CatTop += rows;
        // Near the end the last screenful is shown: with 20 entries, 8 rows and top row 8, paging
        // from entry 10 selects 18, and the top row goes to 16 and back to 12.
        if (f_CatTop + rows > last()) f_CatTop = std::max<int64_t>(last() - rows + 1, 0);
        draw_list();
      }
      return 0;
    case 4: reload_user(UserFolder::Desktop); return 0;
    case 5:
      if (f_CatSelected < last()) {
        f_CatSelected = last();
        f_CatTop = std::max<int64_t>(last() - rows + 1, 0);
        draw_list();
      }
      return 0;
    case 6: reload_user(UserFolder::Documents); return 0;
    case 8: go_up(); return 0;
    case 9: load(std::string(volumesfolder), true); return 0;
    case 10:
      if (f_CatSelected < last()) {
        ++f_CatSelected;
        // Scrolls by one row when the selection leaves the bottom: with 8 rows from 0, entry 8
        // makes the top row 1.
        if (f_CatSelected >= f_CatTop + rows) ++f_CatTop;
        draw_list();
      }
      return 0;
    case 11:
      if (f_CatSelected >= 1) {
        --f_CatSelected;
        if (f_CatSelected < f_CatTop) f_CatTop = f_CatSelected;
        draw_list();
      }
      return 0;
    case 12: reload_user(UserFolder::Downloads); return 0;
    case 13:
    case 21:
      if (!has_selection()) return 0;
      // On a file, 13 chooses and 21 does nothing.
      if (!is_folder(f_CatList[size_t(f_CatSelected)])) return key == 13 ? 13 : 0;
      // When folders may be chosen, 13 takes the folder, while 21 still opens it.
      if (key == 13 && f_CatChooseFolders) return 13;
      enter_selected();
      return 0;
    case 14: reload_at(cpu_LibraryPath); return 0;
    case 16: reload_user(UserFolder::Pictures); return 0;
    case 18:
      if (f_CatSelected >= 1) {
        f_CatTop = std::max<int64_t>(f_CatTop - rows, 0);
        f_CatSelected = std::max<int64_t>(f_CatSelected - rows, 0);
        draw_list();
      }
      return 0;
    case 19: reload_user(UserFolder::Music); return 0;
    case 22: reload_user(UserFolder::Movies); return 0;
    // Without a selection f_OpenDialog returns an empty string.
    case 27: f_CatSelected = -1; return 27;
    case 127: reload_at(homefolder()); return 0;
    default:
      if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
        type_ahead(key);
        return 0;
      }
      return key;
  }
}

std::string f_OpenDialog(uint8_t window, const std::string& folder, const std::string& title,
                         const std::string& kinds, int64_t top, int64_t rows, int64_t width, int64_t flags) {
  if (!f_DialogFits("f_OpenDialog", window)) return {};
  f_Dialog.LastClick = {};
  empty_catalog();
  // Anything that is neither a host folder nor the volumes list falls back to the desktop.
  f_CatPath = filekind(f_HostPath(folder)) == 2 || folder == volumesfolder ? with_slash(folder)
                                                                             : userfolder(UserFolder::Desktop) + "/";
  f_CatFilter = kinds;
  f_CatChooseFolders = flags & f_DialogChooseFolders;
  // Loaded directly and not through load, which would draw the inside before draw_frame has set
  // the shape.
  f_CatLoad(f_CatPath, false, false, false, f_CatFilter);
  draw_frame(window, title, top, rows, width);
  // The list, selection and shape stay in place, so the save dialog can go on with them and send
  // its keys to f_DialogKey.
  if (flags & f_DialogDrawOnly) return {};

  f_Dialog.Chosen = false;
  for (;;) {
    int64_t key = f_DialogWaitKey(false, true).Key;
    // Looked at before the key: after a double click the key from this wait is not used.
    if (f_Dialog.Chosen) break;
    int64_t result = f_DialogKey(key);
    if (result == 13) break;
    if (result == 27) break;
  }
  f_DialogClear();
  // Cancel leaves -1 here, and a folder that could not be loaded has a status other than 1; both
  // give an empty string.
  if (f_CatSelected < 0 || f_CatStatus != 1 || f_CatSelected > last()) return {};
  const f_CatItem& item = f_CatList[size_t(f_CatSelected)];
  // The record's own path is used, since a volume need not lie directly under the path on show. A
  // closing slash tells a folder from a file.
  return item.Path + item.Name + (is_folder(item) ? "/" : "");
}

void f_ResetDialogList() {
  f_Dialog = {};
  f_CatChooseFolders = false;
}
