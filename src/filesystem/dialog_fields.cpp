// The name dialog (one framed input field) and the save dialog (the open
// dialog's list above such a field).
#include <algorithm>

#include "filesystem/catalog.h"
#include "filesystem/dialog_wait.h"
#include "filesystem/dialogs.h"
#include "filesystem/volumes.h"
#include "host/host.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/utf8.h"

namespace {

// The field line's text before the field, and its first column: to put the
// line back after a question took its place.
std::string prompt_line;
int64_t prompt_column = 0;

// The field's frame and prompt on three lines from top; the field holds text.
// Returns the dialog's shape (Rows 0).
f_DialogShape draw_field(uint8_t window, const std::string& prompt, const std::string& text, int64_t top,
                         int64_t width) {
  t_Window& w = t_Windows[window];
  f_DialogShape d;
  d.Window = window;
  d.Width = std::min(f_DialogWidth(width), w.TextWidth);
  d.Left = w.TextWidth / 2 - d.Width / 2 + 1;
  d.Top = std::clamp<int64_t>(top, 1, w.TextHeight - 2);
  d.Bottom = d.Top + 2;
  int64_t right = d.Left + d.Width - 1;

  t_Normal(window);
  t_FullArea(window);
  t_DisplayMode(window, 2);
  // Glyphs are placed without moving the cursor: one in the window's last
  // cell must not scroll the window.
  auto glyph = [&](int64_t column, int64_t line, uint8_t letter) {
    t_Translated t = t_ApplyDisplayMode(window, letter);
    if (t.Code >= 0) t_PrintSymbol(window, uint8_t(t.Code > 255 ? '?' : t.Code), column, line);
  };
  for (int64_t column = d.Left + 1; column < right; ++column) {
    glyph(column, d.Bottom, 'm');
    glyph(column, d.Top, 'l');
  }
  for (int64_t line = d.Top; line <= d.Bottom; ++line) {
    glyph(d.Left, line, 'k');
    glyph(right, line, 'j');
  }
  t_DisplayMode(window, 0);

  std::string cut;
  int64_t length = 0;
  for (size_t i = 0; i < prompt.size() && length < d.Width / 3 + 1; ++length) utf8_append(cut, utf8_next(prompt, i));
  std::string line = " " + cut;
  line += std::string(size_t(std::max<int64_t>(d.Width - 3 - (length + 1), 0)), ' ');
  w.TextVpos = d.Top + 1;
  w.TextHpos = d.Left + 1;
  t_Print(window, line);
  prompt_line = line;
  prompt_column = d.Left + 1;
  w.TextVpos = d.Top + 1;
  w.TextHpos = d.Left + length + 4;
  t_InputForm(window, "", f_Nfkc(text), true, 0, d.Width - length - 5);
  return d;
}

// The field's text back on the screen and the cursor in it.
void show_field(uint8_t window) {
  t_FullArea(window);
  t_InputEdit(window, 0);
  t_InputEdit(window, 31);
}

// Asks on the field line whether the file name may be replaced: j (or J) says
// yes; n, N and Escape say no and put the field back as it was. Other keys beep.
bool may_replace(uint8_t window, const std::string& name, int64_t width) {
  t_Window& w = t_Windows[window];
  const std::string rest = "\" existiert schon. Ersetzen? (j/n)";
  const int64_t room = std::max<int64_t>(width - 4 - int64_t(rest.size()), 1);
  std::string shown;
  int64_t length = 0;
  for (size_t i = 0; i < name.size() && length < room; ++length) utf8_append(shown, utf8_next(name, i));
  std::string question = " \"" + shown + rest;
  t_FullArea(window);
  w.TextVpos = w.InputVpos;
  w.TextHpos = prompt_column;
  t_Print(window, std::string(size_t(std::max<int64_t>(width - 2, 0)), ' '));
  w.TextVpos = w.InputVpos;
  w.TextHpos = prompt_column;
  t_Print(window, question + " ");
  const int64_t answer_column = w.TextHpos;
  bool yes = false;
  for (;;) {
    w.TextVpos = w.InputVpos;
    w.TextHpos = answer_column;
    int64_t key = f_DialogWaitKey(true, false).Key;
    if (key == 'j' || key == 'J') {
      yes = true;
      break;
    }
    if (key == 'n' || key == 'N' || key == 27) break;
    if (key != 0) host().Beep();
  }
  // The field line as it was: the prompt, blanks, the field's text.
  w.TextVpos = w.InputVpos;
  w.TextHpos = prompt_column;
  t_Print(window, std::string(size_t(std::max<int64_t>(width - 2, 0)), ' '));
  w.TextVpos = w.InputVpos;
  w.TextHpos = prompt_column;
  t_Print(window, prompt_line);
  t_InputEdit(window, 0);
  return yes;
}

void list_area() {
  const f_DialogShape& d = f_Dialog.Shape;
  t_Area(d.Window, d.Left + 1, d.Top + 3, d.Left + d.Width - 2, d.Top + d.Rows + 2);
}

// One key of the save dialog: 13 or 27 end it, anything else goes on.
int64_t save_key(f_DialogKeyPress press) {
  uint8_t window = f_Dialog.Shape.Window;
  int64_t key = press.Key;
  if (key == 27) {
    t_InputEdit(window, 27);
    return 27;
  }
  if (key == 13) return 13;
  if (key == 7 && press.Option) {
    // Copies the selected entry's name; an empty list has none to copy.
    if (f_CatSelected < 0 || f_CatSelected >= int64_t(f_CatList.size())) return 0;
    std::u32string name;
    const std::string& text = f_CatList[size_t(f_CatSelected)].Name;
    for (size_t i = 0; i < text.size();) name += utf8_next(text, i);
    name.resize(std::min(name.size(), size_t(std::max<int64_t>(t_InputGetMaxCharacters(window), 0))));
    t_Window& w = t_Windows[window];
    int64_t shown = int64_t(w.InputString.size());
    w.InputString = name;
    w.InputCursorPos = int64_t(name.size());
    t_FullArea(window);
    w.TextVpos = w.InputVpos;
    w.TextHpos = w.InputHpos;
    t_Print(window, std::string(size_t(std::max<int64_t>(shown, 0)), ' '));
    t_InputEdit(window, 0);
    return 7;
  }
  t_FullArea(window);
  if ((key < 32 || key == 127) && press.Option) {
    list_area();
    int64_t result = f_DialogKey(key);
    // Cancelling from the list cancels the save, whatever the field holds.
    if (result == 27) t_InputEdit(window, 27);
    return result;
  }
  t_InputEdit(window, key);
  return 0;
}

}  // namespace

std::string f_NameDialog(uint8_t window, const std::string& prompt, const std::string& text, int64_t top,
                         int64_t width, int64_t flags) {
  if (!f_DialogFits("f_NameDialog", window)) return {};
  f_Dialog.Shape = draw_field(window, prompt, text, top, width);
  if (flags & f_FieldDrawOnly) return {};
  for (;;) {
    t_InputEdit(window, 31);
    int64_t key = f_DialogWaitKey(true, false).Key;
    if (key == 0) continue;
    t_InputEdit(window, key);
    if (key == 13 || key == 27) break;
  }
  f_DialogClear();
  return t_InputGetString(window);
}

std::string f_SaveDialog(uint8_t window, const std::string& folder, const std::string& title,
                         const std::string& prompt, const std::string& name, int64_t top, int64_t rows,
                         int64_t width, int64_t flags, const f_SaveName& fileName) {
  if (!f_DialogFits("f_SaveDialog", window)) return {};
  const t_Window& w = t_Windows[window];
  if (w.TextHeight < 7) {
    logline("f_SaveDialog", "Window #" + std::to_string(window) + " is too small for a dialog.");
    return {};
  }
  // Room for one list row above the field, all inside the window.
  top = std::clamp<int64_t>(top, 1, w.TextHeight - 6);
  rows = std::clamp<int64_t>(rows, 4, w.TextHeight - top - 2);
  draw_field(window, prompt, name, top + rows, width);
  f_OpenDialog(window, folder, title, "", top, rows - 3, width, f_DialogDrawOnly);
  f_Dialog.Shape.Bottom = std::min(top + rows + 2, w.TextHeight);
  if (flags & f_FieldDrawOnly) return {};

  f_Dialog.Chosen = false;
  for (;;) {
    show_field(window);
    f_DialogKeyPress press = f_DialogWaitKey(true, true);
    if (f_Dialog.Chosen) {
      // A double-clicked file gives its name; saving over it stays the user's Return.
      f_Dialog.Chosen = false;
      press = {7, true};
    }
    int64_t result = save_key(press);
    if (result == 13) {
      // A file of that name is there: saving would replace it.
      const std::string typed = t_InputGetString(window);
      const std::string target = typed.empty() ? typed : fileName ? fileName(typed) : typed;
      if (!target.empty() && filekind(f_HostPath(f_CatPath + target)) == 1 &&
          !may_replace(window, target, f_Dialog.Shape.Width))
        result = 0;
    }
    list_area();
    if (result == 13 || result == 27) break;
  }
  f_DialogClear();
  std::string typed = t_InputGetString(window);
  return typed.empty() ? std::string() : f_CatPath + typed;
}
