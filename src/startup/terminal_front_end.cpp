// qv64 in a text terminal: window 0's text plane drawn with ANSI colours, the
// terminal's cursor at the window's cursor, keys read raw. The terminal is
// restored on every way out.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/standard_output.h"
#include "memory/mmu.h"
#include "startup/front_ends.h"
#include "startup/main_program.h"
#include "startup/terminal_fit.h"
#include "startup/terminal_graphics.h"
#include "startup/terminal_pictures.h"
#include "startup/terminal_keys.h"
#include "startup/transcript.h"
#include "events/events.h"
#include "terminal/keys.h"
#include "terminal/text_area.h"
#include "terminal/update.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/utf8.h"

namespace {

// The terminal's mode from before raw mode, saved by the front end's thread;
// restore_terminal may run from a signal handler or at exit, hence the atomic.
termios saved_mode;
std::atomic<bool> raw_mode{false};
// How guest graphics are shown; settled before the first frame.
std::atomic<startup_GraphicsMode> graphics_mode{startup_GraphicsMode::Off};
// Bytes read while asking the terminal that are keys, for the key reader.
std::deque<int> typed_ahead;

void write_all(const std::string& s) {
  size_t at = 0;
  while (at < s.size()) {
    ssize_t n = write(STDOUT_FILENO, s.data() + at, s.size() - at);
    if (n <= 0) return;
    at += size_t(n);
  }
}

// Safe from a signal: only tcsetattr and write.
void restore_terminal() {
  if (!raw_mode.exchange(false)) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_mode);
  if (graphics_mode.load() == startup_GraphicsMode::Kitty)
    (void)!write(STDOUT_FILENO, startup_KittyClearAll, sizeof startup_KittyClearAll - 1);
  static const char reset[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
  (void)!write(STDOUT_FILENO, reset, sizeof reset - 1);
}

bool enter_raw_mode() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
  termios raw = saved_mode;
  // Keys arrive one by one and Ctrl-C as a byte (it is the Stop key here).
  raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;  // keys typed ahead stay
  raw_mode = true;
  std::atexit(restore_terminal);
  write_all("\x1b[?1049h\x1b[2J");
  return true;
}

void queue_key(int64_t code) {
  t_Event key;
  key.Kind = 1;
  key.Value = code & 0xFFFFFFFF;
  key.OptionPressed = code >= startup_KeyOption;
  key.Window = 0;
  utf8_append(key.Description, char32_t(key.Value));
  t_QueueEvent(t_Queue::Key, key);
}

// The guest's standard output cannot share the screen with the window drawn
// on it: its lines go to the log, one log line each.
std::mutex output_lock;
std::string output_line;

void output_to_log(std::string_view text) {
  std::lock_guard guard(output_lock);
  for (char c : text) {
    if (c != '\n') {
      output_line += c;
      continue;
    }
    logline("PutSlot#3", output_line);
    output_line.clear();
  }
}

// A last line without its line end is still logged.
void flush_output_line() {
  std::lock_guard guard(output_lock);
  if (!output_line.empty()) logline("PutSlot#3", output_line);
  output_line.clear();
}

// The next byte of standard input within timeoutMs (-1: no limit); -1 if none.
int next_input_byte(int timeoutMs) {
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;
    uint8_t b;
    ssize_t n = read(STDIN_FILENO, &b, 1);
    if (n == 1) return b;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

void read_keys() {
  startup_KeyReader reader{next_input_byte, std::move(typed_ahead)};
  for (;;) {
    int64_t k = startup_ReadKey(reader);
    if (k == startup_KeyEnd) break;
    if (k == startup_KeyNone) continue;
    if (k == startup_KeyNoCode) {
      t_QueueRefusedKey(0);
      continue;
    }
    if (k == 3) {
      startup_Stop();
      continue;
    }
    queue_key(k);
  }
  startup_EndOfInput();
}

std::string colour(int ink, int paper) {
  const t_RGBColor& f = t_Palette[ink & 15];
  const t_RGBColor& b = t_Palette[paper & 15];
  return "\x1b[38;2;" + std::to_string(f.Red) + ";" + std::to_string(f.Green) + ";" + std::to_string(f.Blue) +
         ";48;2;" + std::to_string(b.Red) + ";" + std::to_string(b.Green) + ";" + std::to_string(b.Blue) + "m";
}

// The first columns of one screen line of window 0, with the colour changes
// they need. Cells with drawing become half blocks, or blanks (pictured) for
// an image the caller places over them.
std::string render_line(const t_Window& w, int64_t line, int64_t columns, const startup_FrameGraphics& g, bool blocks) {
  std::string out;
  int last = -1;
  int64_t plane = t_ColourPlane(w);
  for (int64_t c = 1; c <= columns; ++c) {
    int64_t cell = t_CellOffset(w, c, line);
    uint8_t code = cell < 0 ? ' ' : t_memory[w.TextMemoryStart + cell];
    uint8_t col = cell < 0 ? 0x0F : t_memory[plane + cell];
    if (g.IsDrawn(w, c, line)) {
      if (blocks) {
        out += startup_HalfBlockCell(w, g.Picture, c, line);
        last = -1;
        continue;
      }
      code = ' ';
    }
    if (col != last) {
      out += colour(col >> 4, col & 15);
      last = col;
    }
    out += startup_TranscriptText(std::vector<uint8_t>{code < 32 ? uint8_t(' ') : code});
  }
  return out + "\x1b[0m";
}

// The terminal's size; 0 x 0 when it cannot be asked (then everything is drawn).
struct TerminalSize {
  int64_t Columns = 0, Rows = 0;
  bool operator==(const TerminalSize&) const = default;
};

TerminalSize terminal_size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

startup_CellPixels cell_pixels() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
}

// Set by the signal waiter on a change of size, taken by the front end's
// thread when it draws.
std::atomic<bool> resized{true};

struct Shown {
  TerminalSize Size;
  startup_CellPixels Cell;
  std::vector<std::string> Rows;
  int64_t Column = 0, Line = 0;
};

// Writes only the rows that changed since the last frame, then the cursor.
// After a change of the terminal's size the screen is drawn afresh.
void draw(Shown& shown) {
  if (!t_TextUsable(0)) return;
  const t_Window& w = t_Windows[0];
  std::string frame;
  if (resized.exchange(false)) {
    TerminalSize size = terminal_size();
    if (!(size == shown.Size) || shown.Rows.empty()) {
      frame += "\x1b[0m\x1b[2J";
      if (graphics_mode.load() == startup_GraphicsMode::Kitty) frame += startup_KittyClearAll;
    }
    shown = Shown{size, cell_pixels(), {}, 0, 0};
  }
  TerminalSize size = shown.Size.Rows > 0 ? shown.Size : TerminalSize{w.TextWidth, w.TextHeight};
  startup_TerminalFit fit = startup_FitWindow(w.TextWidth, w.TextHeight, w.TextVpos, size.Columns, size.Rows);
  shown.Rows.resize(size_t(fit.Lines + 1));
  static const startup_FrameGraphics none;
  const startup_FrameGraphics& g = graphics_mode.load() == startup_GraphicsMode::Off ? none : startup_WindowGraphics(w);
  startup_GraphicsMode mode = graphics_mode.load();
  for (int64_t r = 1; r <= fit.Lines; ++r) {
    int64_t at = fit.FirstLine + r - 1;
    // A sixel image on the terminal's last row would scroll the screen when
    // the cursor moves below it; that row keeps half blocks.
    bool images = (mode == startup_GraphicsMode::Kitty || mode == startup_GraphicsMode::Sixel) &&
                  !(mode == startup_GraphicsMode::Sixel && r == size.Rows);
    std::string line = render_line(w, at, fit.Columns, g, !images);
    startup_CellRuns runs;
    if (images && !g.Drawn.empty()) runs = startup_DrawnRuns(w, g, at, fit.Columns);
    std::string key = runs.empty() ? line : line + std::to_string(startup_RunsFingerprint(w, g.Picture, at, runs));
    if (key == shown.Rows[size_t(r - 1)]) continue;
    shown.Rows[size_t(r - 1)] = key;
    if (mode == startup_GraphicsMode::Kitty) frame += startup_KittyClearRow(r);
    frame += "\x1b[" + std::to_string(r) + ";1H";
    if (mode == startup_GraphicsMode::Sixel && images) frame += "\x1b[2K";
    frame += line;
    if (!runs.empty()) frame += startup_LineImages(w, g.Picture, at, r, runs, shown.Cell, mode == startup_GraphicsMode::Kitty);
  }
  if (!fit.Notice.empty() && shown.Rows[size_t(fit.Lines)] != fit.Notice) {
    shown.Rows[size_t(fit.Lines)] = fit.Notice;
    frame += "\x1b[" + std::to_string(size.Rows) + ";1H\x1b[0;7m" + fit.Notice + "\x1b[0m\x1b[K";
  }
  int64_t column = w.TextHpos, row = w.TextVpos - fit.FirstLine + 1;
  if (frame.empty() && column == shown.Column && row == shown.Line) return;
  shown.Column = column;
  shown.Line = row;
  // A cursor outside what is shown is hidden rather than put on a wrong cell.
  bool visible = row >= 1 && row <= fit.Lines && column <= fit.Columns;
  write_all("\x1b[?25l" + frame +
            (visible ? "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[?25h" : ""));
}

// The way to show graphics: the one named, or for "auto" what the terminal
// says it can do when asked. Keys typed meanwhile are kept for the key reader.
void settle_graphics(const std::string& name) {
  if (name != "auto") {
    graphics_mode = startup_GraphicsModeNamed(name);
    return;
  }
  startup_GraphicsAnswer answer = startup_AskTerminal(next_input_byte, write_all);
  graphics_mode = answer.Mode;
  for (char c : answer.Rest) typed_ahead.push_back(uint8_t(c));
}

}  // namespace

int startup_RunTerminal(const startup_Options& options) {
  if (!enter_raw_mode()) {
    std::fputs("qv64: standard input is not a terminal; use --batch for scripts\n", stderr);
    return 2;
  }
  settle_graphics(options.Graphics);
  startup_HandleSignals(restore_terminal, [] {
    resized.store(true);
    t_WakeDrawers();
  });
  host_SetStandardOutput(output_to_log);
  // Outlives the call: the program thread still notifies through it as it ends.
  static std::atomic<bool> done{false};
  startup_StartSession(done);
  std::thread(read_keys).detach();
  Shown shown;
  for (;;) {
    const uint64_t seen = t_DrawGeneration();
    draw(shown);
    if (done.load(std::memory_order_acquire)) break;
    // While the monitor waits for a key the window stays as drawn.
    if (t_InputWaiting()) {
      t_WaitForDrawing(seen);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  }
  draw(shown);  // the session's last changes, made while the frame before was drawn
  restore_terminal();
  flush_output_line();
  if (options.Screen) std::fputs(startup_ScreenText().c_str(), stdout);
  return 0;
}
