// qv64 in a text terminal: window 0's text plane drawn with ANSI colours, the
// terminal's cursor at the window's cursor, keys read raw. The terminal is
// restored on every way out.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "memory/mmu.h"
#include "startup/front_ends.h"
#include "startup/main_program.h"
#include "startup/transcript.h"
#include "terminal/events.h"
#include "terminal/text_area.h"
#include "terminal/window.h"
#include "utilities/utf8.h"

namespace {

termios saved_mode;
std::atomic<bool> raw_mode{false};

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
  key.Value = code;
  key.Window = 0;
  utf8_append(key.Description, char32_t(code));
  t_QueueEvent(t_Queue::Key, key);
}

bool byte_ready(int ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

int read_byte() {
  uint8_t b;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &b, 1);
    if (n == 1) return b;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

// The editing keys of an ANSI escape sequence, as the line editor knows them.
int64_t escape_key() {
  if (!byte_ready(30)) return 27;  // Escape by itself
  int c = read_byte();
  if (c != '[' && c != 'O') return 27;
  std::string params;
  int f;
  while ((f = read_byte()) >= 0 && ((f >= '0' && f <= '9') || f == ';')) params += char(f);
  switch (f) {
    case 'A': return 11;
    case 'B': return 10;
    case 'C': return 21;
    case 'D': return 8;
    case 'H': return 2;
    case 'F': return 5;
    case '~':
      if (params == "1" || params == "7") return 2;
      if (params == "4" || params == "8") return 5;
      if (params == "3") return 7;
      if (params == "5") return 18;
      if (params == "6") return 3;
      return -1;
    default: return -1;
  }
}

void read_keys() {
  for (;;) {
    int b = read_byte();
    if (b < 0) break;
    if (b == 3) {
      startup_Stop();
      continue;
    }
    if (b == 27) {
      int64_t k = escape_key();
      if (k >= 0) queue_key(k);
      continue;
    }
    if (b >= 0xC0) {
      // A UTF-8 character: the window's character set holds Latin-1 only.
      std::string s(1, char(b));
      int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      for (int k = 0; k < more; ++k) {
        int c = read_byte();
        if (c < 0) break;
        s += char(c);
      }
      size_t at = 0;
      char32_t code = utf8_next(s, at);
      if (code <= 0xFF) queue_key(code);
      continue;
    }
    queue_key(b == '\n' ? 13 : b);
  }
  startup_EndOfInput();
}

std::string colour(int ink, int paper) {
  const t_RGBColor& f = t_Palette[ink & 15];
  const t_RGBColor& b = t_Palette[paper & 15];
  return "\x1b[38;2;" + std::to_string(f.Red) + ";" + std::to_string(f.Green) + ";" + std::to_string(f.Blue) +
         ";48;2;" + std::to_string(b.Red) + ";" + std::to_string(b.Green) + ";" + std::to_string(b.Blue) + "m";
}

// One screen line of window 0, with the colour changes it needs.
std::string render_line(const t_Window& w, int64_t line) {
  std::string out;
  int last = -1;
  int64_t plane = t_ColourPlane(w);
  for (int64_t c = 1; c <= w.TextWidth; ++c) {
    int64_t cell = t_CellOffset(w, c, line);
    uint8_t code = cell < 0 ? ' ' : t_memory[w.TextMemoryStart + cell];
    uint8_t col = cell < 0 ? 0x0F : t_memory[plane + cell];
    if (col != last) {
      out += colour(col >> 4, col & 15);
      last = col;
    }
    out += startup_TranscriptText(std::vector<uint8_t>{code < 32 ? uint8_t(' ') : code});
  }
  return out + "\x1b[0m";
}

struct Shown {
  std::vector<std::string> Lines;
  int64_t Column = 0, Line = 0;
};

// Writes only the lines that changed since the last frame, then the cursor.
void draw(Shown& shown) {
  if (!t_TextUsable(0)) return;
  const t_Window& w = t_Windows[0];
  std::string frame;
  shown.Lines.resize(size_t(w.TextHeight));
  for (int64_t l = 1; l <= w.TextHeight; ++l) {
    std::string line = render_line(w, l);
    if (line == shown.Lines[size_t(l - 1)]) continue;
    shown.Lines[size_t(l - 1)] = line;
    frame += "\x1b[" + std::to_string(l) + ";1H" + line;
  }
  int64_t column = w.TextHpos, row = w.TextVpos;
  if (frame.empty() && column == shown.Column && row == shown.Line) return;
  shown.Column = column;
  shown.Line = row;
  write_all("\x1b[?25l" + frame + "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[?25h");
}

}  // namespace

int startup_RunTerminal(const startup_Options& options) {
  if (!enter_raw_mode()) {
    std::fputs("qv64: standard input is not a terminal; use --batch for scripts\n", stderr);
    return 2;
  }
  startup_HandleSignals(restore_terminal);
  std::atomic<bool> done{false};
  startup_StartSession(done);
  std::thread(read_keys).detach();
  Shown shown;
  while (!done.load(std::memory_order_acquire)) {
    draw(shown);
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
  draw(shown);
  restore_terminal();
  if (options.Screen) std::fputs(startup_ScreenText().c_str(), stdout);
  return 0;
}
