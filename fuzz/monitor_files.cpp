// The monitor's R, W and Ctrl-W with the keys a user types into their dialogs,
// in the sandbox folder. The input is up to four commands separated by line
// feeds; each is a command byte (modulo 4: "R", "2000R", "1000.nW" or
// "1000.n Ctrl-W"), the byte n - $1000, then the keys typed into the dialog,
// one byte a key, a 0 before a key typed with Option. A dialog still open when
// its keys run out is cancelled, as at the end of a script's input. A dialog
// may browse anywhere, but a file outside the sandbox is neither read nor
// written: choosing one counts as a cancel.
#include <filesystem>
#include <string>

#include "filesystem/dialogs.h"
#include "filesystem/filesystem_state.h"
#include "filesystem/file_table.h"
#include "filesystem/volumes.h"
#include "fuzz_machine.h"
#include "memory/mmu.h"
#include "monitor/file_commands.h"
#include "monitor/monitor.h"
#include "events/events.h"
#include "terminal/deferred.h"
#include "terminal/terminal.h"
#include "terminal/window.h"

namespace {

constexpr uint8_t kWindow = 0;

// The host path of what a dialog chose, or "" when it lies outside the sandbox.
std::string confined(const std::string& chosen) {
  if (chosen.empty()) return chosen;
  const std::string host = std::filesystem::path(f_HostPath(chosen)).lexically_normal().string();
  const std::string& sandbox = fuzz_Sandbox();
  return host.compare(0, sandbox.size(), sandbox) == 0 ? host : std::string();
}

// The monitor window, 80 x 25 cells of a font of 2 x 2 pixels with a glyph
// for code 0 alone, its output sent nowhere: the dialogs lay out their text,
// save and restore the lines they cover and move the cursor as in the real
// window, but neither a glyph nor a cell is written (what a cell shows is the
// terminal's part, and the writing cost most of an input's time).
void open_window() {
  static bool done = false;
  if (done) return;
  done = true;
  t_InitMemory();
  t_DeferEnable(false);
  t_Font font;
  font.Format = 2;
  font.Start = 0;
  font.End = 0;
  font.Width = 2;
  font.Height = 2;
  font.Data.assign(2 * 2, 0xFF);
  t_InitWindow(kWindow, 8, false, 80 * 2, 25 * 2, 0, 0, font, true);
}

void install_dialogs() {
  f_ResetDialogs();
  f_SetDialogClock([] { return int64_t{0}; });
  f_SetDialogInputEnded(t_KeysEnded);
  cpu_MonitorDialogs dialogs;
  dialogs.Open = [](const std::string& title, const std::string& kinds) {
    return confined(f_OpenDialog(kWindow, FSPrefix, title, kinds, 2, 18, 80, 0));
  };
  dialogs.Save = [](const std::string& title, const std::string& prompt, const std::string& name,
                    const f_SaveName& fileName) {
    return confined(f_SaveDialog(kWindow, FSPrefix, title, prompt, name, 2, 18, 80, 0, fileName));
  };
  cpu_MonitorSetDialogs(std::move(dialogs));
}

void key(uint8_t value, bool option = false) {
  t_Event e;
  e.Kind = 1;
  e.Value = value;
  e.OptionPressed = option;
  t_QueueEvent(t_Queue::Key, e);
}

// The keys end with the input, as a script's do: a Ctrl-S pause or a
// Ctrl-^ code in the name field still waiting for a key ends then.
void type(const uint8_t* keys, size_t size) {
  for (size_t k = 0; k < size; ++k) {
    bool option = keys[k] == 0 && k + 1 < size;
    if (option) ++k;
    key(keys[k], option);
  }
  t_SetKeysEnded(true);
}

void command(const uint8_t* data, size_t size) {
  if (size < 2) return;
  static const char* const kForms[] = {"R", "2000R", "1000.%04XW", "1000.%04X\x17"};
  char text[32];
  std::snprintf(text, sizeof text, kForms[data[0] % 4], 0x1000 + data[1]);
  Text line;
  for (const char* c = text; *c; ++c) line.Elements.push_back(uint8_t(*c));
  t_ResetEvents();
  type(data + 2, size - 2);
  fuzz_Arm(20);
  cpu_Monitor(0, line);
  fuzz_Disarm();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_FreshMachine(true);
  open_window();
  t_ClearWindow(kWindow);
  t_RedirectOutput(kWindow, 0);
  install_dialogs();
  for (int k = 0; k < 0x100; ++k) mmu_SetByte(0x1000 + k, uint8_t(k), true);
  size_t start = 0;
  for (int n = 0; n < 4 && start < size; ++n) {
    size_t end = start;
    while (end < size && data[end] != '\n') ++end;
    command(data + start, end - start);
    start = end + 1;
  }
  t_ResetEvents();
  // What the input left (the catalog, the dialogs' state) goes now, not at
  // the start of the next one: an input that ends with more allocations than
  // it freed has libFuzzer run it again and look for leaks.
  f_ResetDialogs();
  f_Reset();
  return 0;
}
