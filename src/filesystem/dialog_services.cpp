// The dialogs for guest programs (FSOpenDialog, FSSaveDialog, FSFileDialog)
// and for the monitor's R, W and Ctrl-W: each runs over the monitor window
// and puts the window back as it was.
#include "filesystem/dialog_services.h"

#include "filesystem/dialogs.h"
#include "filesystem/file_table.h"
#include "filesystem/guest_strings.h"
#include "filesystem/volumes.h"
#include "monitor/file_commands.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/paths.h"

namespace {

constexpr uint8_t kMonitorWindow = 0;
constexpr int64_t kWidth = 80;

// Runs a dialog over lines first..last and puts back what it covered (the
// cells with their colours and the pixels below them), the text area, the
// cursor and the text modes.
template <typename Dialog>
std::string with_saved_screen(int64_t first, int64_t last, Dialog dialog) {
  if (!t_CheckText("f_Dialog", kMonitorWindow)) return {};
  t_Window& w = t_Windows[kMonitorWindow];
  t_SavedLines covered = t_SaveLines(kMonitorWindow, first, last);
  int64_t area[4] = {w.TextFirstColumn, w.TextLastColumn, w.TextFirstLine, w.TextLastLine};
  int64_t column = w.TextHpos, line = w.TextVpos, mode = w.TextDisplayMode;
  uint8_t colour = w.TextColor;
  bool inverse = w.TextInverse;
  std::string chosen = dialog();
  t_RestoreLines(covered);
  w.TextFirstColumn = area[0], w.TextLastColumn = area[1], w.TextFirstLine = area[2], w.TextLastLine = area[3];
  w.TextHpos = column, w.TextVpos = line, w.TextDisplayMode = mode;
  w.TextColor = colour, w.TextInverse = inverse;
  return chosen;
}

// The lines the list dialogs and the name dialog draw on.
int64_t list_bottom(int64_t top, int64_t rows) { return top + rows + 3; }
int64_t name_bottom(int64_t top) { return top + 2; }

// The monitor's dialogs fill the window below its first line.
constexpr int64_t kMonitorTop = 2, kMonitorRows = 18;

}  // namespace

bool FSOpenDialog(int64_t titleAddress, int64_t kindsAddress, int64_t answerAddress, int64_t top, int64_t rows) {
  f_SetError(0);
  std::string title = f_GetGuestString(titleAddress), kinds = f_GetGuestString(kindsAddress);
  std::string path = with_saved_screen(top, list_bottom(top, rows), [&] {
    return f_OpenDialog(kMonitorWindow, FSPrefix, title, kinds, top, rows, kWidth, 0);
  });
  f_PutGuestString(answerAddress, "");
  if (path.empty()) return false;
  FSPrefix = parentfolder(path);
  f_PutGuestString(answerAddress, filename(path));
  return true;
}

bool FSSaveDialog(int64_t titleAddress, int64_t promptAddress, int64_t nameAddress, int64_t answerAddress,
                  int64_t top, int64_t rows) {
  f_SetError(0);
  std::string title = f_GetGuestString(titleAddress), prompt = f_GetGuestString(promptAddress);
  std::string name = f_GetGuestString(nameAddress);
  std::string path = with_saved_screen(top, list_bottom(top, rows), [&] {
    return f_SaveDialog(kMonitorWindow, FSPrefix, title, prompt, name, top, rows, kWidth, 0);
  });
  f_PutGuestString(answerAddress, "");
  if (path.empty()) return false;
  FSPrefix = parentfolder(path);
  f_PutGuestString(answerAddress, filename(path));
  return true;
}

bool FSFileDialog(int64_t promptAddress, int64_t textAddress, int64_t answerAddress, int64_t top) {
  f_SetError(0);
  std::string prompt = f_GetGuestString(promptAddress), text = f_GetGuestString(textAddress);
  std::string typed = with_saved_screen(top, name_bottom(top), [&] {
    return f_NameDialog(kMonitorWindow, prompt, text, top, kWidth, 0);
  });
  f_PutGuestString(answerAddress, "");
  if (typed.empty()) return false;
  f_PutGuestString(answerAddress, typed);
  return true;
}

void f_InstallDialogs(std::function<bool()> inputEnded) {
  f_SetDialogInputEnded(std::move(inputEnded));
  cpu_MonitorDialogs routines;
  routines.Open = [](const std::string& title, const std::string& kinds) {
    std::string path = with_saved_screen(kMonitorTop, list_bottom(kMonitorTop, kMonitorRows), [&] {
      return f_OpenDialog(kMonitorWindow, FSPrefix, title, kinds, kMonitorTop, kMonitorRows, kWidth, 0);
    });
    return path.empty() ? path : f_HostPath(path);
  };
  routines.Save = [](const std::string& title, const std::string& prompt, const std::string& name,
                     const f_SaveName& fileName) {
    std::string path = with_saved_screen(kMonitorTop, list_bottom(kMonitorTop, kMonitorRows), [&] {
      return f_SaveDialog(kMonitorWindow, FSPrefix, title, prompt, name, kMonitorTop, kMonitorRows, kWidth, 0,
                          fileName);
    });
    return path.empty() ? path : f_HostPath(path);
  };
  cpu_MonitorSetDialogs(std::move(routines));
}
