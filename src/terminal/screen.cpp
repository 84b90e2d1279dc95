// Reading and saving the text screen, dialog frames and the output pause.
#include <algorithm>
#include <chrono>
#include <thread>

#include "events/events.h"
#include "memory/mmu.h"
#include "terminal/deferred.h"
#include "terminal/fonts.h"
#include "terminal/graphics.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/text_area.h"
#include "utilities/log.h"
#include "utilities/utf8.h"

// Returns the stored code, 0 to 255, or -1 both for an unusable window and for a position that has
// no cell.
int64_t t_ScrnAsc(uint8_t window, int64_t column, int64_t line) {
  if (!t_CheckText("t_ScrnAsc", window)) return -1;
  const t_Window& w = t_Windows[window];
  int64_t cell = t_CellOffset(w, column, line);
  return cell < 0 ? -1 : t_memory[w.TextMemoryStart + cell];
}

std::string t_GetScreen(uint8_t window, std::string_view lineEnd) {
  if (!t_CheckText("t_GetScreen", window)) return {};
  const t_Window& w = t_Windows[window];
  std::string screen;
  for (int64_t l = 1; l <= w.TextHeight; ++l) {
    for (int64_t c = 1; c <= w.TextWidth; ++c) {
      int64_t cell = t_CellOffset(w, c, l);
      // Codes from 128 up take two bytes in UTF-8, so the length of the result in bytes can exceed
      // the number of cells.
      utf8_append(screen, cell < 0 ? U' ' : char32_t(t_memory[w.TextMemoryStart + cell]));
    }
    screen += lineEnd;
  }
  // Without a line end the caller gets the full grid, trailing blanks included: TextWidth times
  // TextHeight characters.
  if (lineEnd.empty()) return screen;
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    // A line end after the last line leaves one empty piece, which goes with the other empty
    // pieces at the end. "AB\r" gives "AB" and "", and returns "AB".
    size_t cr = screen.find('\r', from);
    std::string piece = screen.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    pieces.push_back(piece);
    if (cr == std::string::npos) break;
    from = cr + 1;
  }
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? "\r" : "") + pieces[i];
  return joined;
}

namespace {

// The quarter-block cells 0..15 (t_TwoBlocks in graphics.h) as characters.
constexpr char32_t kQuarters[16] = {U'\u2588', U'\u259B', U'\u259C', U'\u2580', U'\u2599', U'\u258C',
                                    U'\u259A', U'\u2598', U'\u259F', U'\u259E', U'\u2590', U'\u259D',
                                    U'\u2584', U'\u2596', U'\u2597', U' '};

// A two-block cell shows each block whose colour is not the window's paper.
char32_t two_blocks(uint8_t colour, uint8_t paper) {
  // Colour 0xF0 on paper 0 gives the upper half block, as 15 differs from the paper and 0 does
  // not. Two blocks of different colours, neither of them the paper, both count as set and give
  // the full block.
  bool upper = (colour >> 4) != paper, lower = (colour & 15) != paper;
  return upper ? (lower ? U'\u2588' : U'\u2580') : (lower ? U'\u2584' : U' ');
}

}  // namespace

std::string t_HostText(uint8_t window) {
  if (!t_CheckText("t_HostText", window)) return {};
  const t_Window& w = t_Windows[window];
  // This is the window's present paper, not the one in force when a cell was plotted, so a change
  // of colour alters which blocks count as empty.
  uint8_t paper = w.TextColor & 15;
  std::vector<std::u32string> lines;
  for (int64_t l = 1; l <= w.TextHeight; ++l) {
    std::u32string line;
    for (int64_t c = 1; c <= w.TextWidth; ++c) {
      int64_t cell = t_CellOffset(w, c, l);
      // A position without a cell reads as a space, so it can be trimmed at the end of a line.
      uint8_t code = cell < 0 ? uint8_t(' ') : t_memory[w.TextMemoryStart + cell];
      if (code == t_TwoBlocks) line += two_blocks(t_memory[t_ColourPlane(w) + cell], paper);
      else if (code < 16) line += kQuarters[code];
      else line += char32_t(code);
    }
    while (!line.empty() && line.back() == U' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Line feeds stand between lines, so the text does not end in one.
    if (i) text += '\n';
    for (char32_t c : lines[i]) utf8_append(text, c);
  }
  return t_ConvertToHost(text);
}

// Fills cells from the top left, wrapping at the window's width and stopping after its last line.
// Codes below 32 are stored as cells and not carried out, the cursor stays where it was, and cells
// beyond the end of the text keep their contents.
void t_SetScreen(uint8_t window, std::string_view text) {
  if (!t_CheckText("t_SetScreen", window)) return;
  const t_Window& w = t_Windows[window];
  int64_t column = 1, line = 1;
  for (size_t i = 0; i < text.size() && line <= w.TextHeight;) {
    char32_t c = utf8_next(text, i);
    t_PrintSymbol(window, uint8_t(c > 255 ? '?' : c), w.TextColor, column, line);
    if (++column > w.TextWidth) column = 1, ++line;
  }
}

t_SavedLines t_SaveLines(uint8_t window, int64_t first, int64_t last) {
  t_SavedLines saved;
  saved.Window = window;
  if (!t_CheckText("t_SaveLines", window)) return saved;
  t_DeferFlush(window);  // the pixels as the cells say
  const t_Window& w = t_Windows[window];
  // The range is cut to the window: 0 to 99 in a window of 24 lines becomes 1 to 24. If nothing is
  // left, the starts stay -1 and t_RestoreLines copies nothing.
  first = std::max<int64_t>(first, 1), last = std::min(last, w.TextHeight);
  if (first > last) return saved;
  // The lines are copied as one run, from the first cell of the first line to the last cell of the
  // last. Both ends belong to it, hence the + 1 in the copies.
  int64_t from = t_CellOffset(w, 1, first), to = t_CellOffset(w, w.TextWidth, last);
  if (from >= 0 && to >= from) {
    saved.TextStart = w.TextMemoryStart;
    saved.CellOffset = from;
    const uint8_t* codes = t_memory + w.TextMemoryStart;
    const uint8_t* colours = t_memory + t_ColourPlane(w);
    saved.Codes.assign(codes + from, codes + to + 1);
    saved.Colours.assign(colours + from, colours + to + 1);
  }
  int64_t height = w.Font.Height;
  int64_t rows_from = height * (first - 1), rows_to = std::min(height * last, int64_t(w.Height));
  int64_t bits = w.Width * w.BitDepth;
  if (w.MemoryStart >= 0 && rows_to > rows_from && bits > 0) {
    // Start rounds down and end rounds up, so bytes shared with neighbouring rows are saved whole.
    // With 100 pixels a row at one bit, row 1 alone runs from bit 100 to bit 200, which is bytes
    // 12 to 24.
    int64_t begin = rows_from * bits / 8, end = (rows_to * bits + 7) / 8;
    // A graphic block that reaches beyond the terminal memory is not saved; GraphicStart stays -1
    // and just the text comes back.
    if (w.MemoryStart + end <= MMU_TERMINAL_SIZE) {
      saved.GraphicStart = w.MemoryStart;
      saved.PixelOffset = begin;
      saved.Pixels.assign(t_memory + w.MemoryStart + begin, t_memory + w.MemoryStart + end);
    }
  }
  return saved;
}

void t_RestoreLines(const t_SavedLines& saved) {
  uint8_t window = saved.Window;
  if (!t_CheckText("t_RestoreLines", window)) return;
  t_DeferFlush(window);  // nothing drawn later over what comes back
  const t_Window& w = t_Windows[window];
  // Text and graphics are checked apart, so one can be restored when the other has moved. The
  // offsets count from the old start and would hit other memory after a move.
  if (saved.TextStart >= 0 && saved.TextStart == w.TextMemoryStart) {
    std::copy(saved.Codes.begin(), saved.Codes.end(), t_memory + w.TextMemoryStart + saved.CellOffset);
    std::copy(saved.Colours.begin(), saved.Colours.end(), t_memory + t_ColourPlane(w) + saved.CellOffset);
  }
  if (saved.GraphicStart >= 0 && saved.GraphicStart == w.MemoryStart)
    std::copy(saved.Pixels.begin(), saved.Pixels.end(), t_memory + w.MemoryStart + saved.PixelOffset);
}

void t_TitleBar(uint8_t window, std::string_view title, int64_t width) {
  if (!t_CheckText("t_TitleBar", window)) return;
  std::u32string cut;
  // The title is cut by characters, not bytes, and leaves room for a space and an end piece on
  // each side.
  for (size_t i = 0; i < title.size() && int64_t(cut.size()) < width - 4;) cut += utf8_next(title, i);
  std::string framed = " ";
  for (char32_t c : cut) utf8_append(framed, c);
  framed += " ";
  // With width 40 and a title of 10 characters, n is 28: 13 bars, an end piece, 12 framed
  // characters, an end piece and 13 bars make 40. When n is odd, the right side gets the extra
  // bar.
  int64_t n = width - int64_t(cut.size() + 2);
  int64_t a = (n - 2) / 2;
  std::string bar;
  utf8_append(bar, 0x9F);
  for (int64_t i = 0; i < a; ++i) t_Print(window, bar);
  // Codes 18 and 19 are commands to t_Print, so the end pieces are drawn directly. That does not
  // move the cursor, so it is moved by hand.
  t_PrintSymbol(window, 18);
  t_CursorRight(window);
  t_Inverse(window);
  t_Print(window, framed);
  t_Normal(window);
  t_PrintSymbol(window, 19);
  t_CursorRight(window);
  for (int64_t i = 0; i < n - 2 - a; ++i) t_Print(window, bar);
}

void t_Dialog(uint8_t window, std::string_view title, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (!t_CheckText("t_Dialog", window)) return;
  t_Window& w = t_Windows[window];
  int64_t mode = w.TextDisplayMode;
  // The corners are given in columns and lines of the whole window, so an area set earlier must
  // not shift them.
  t_FullArea(window);
  // In this mode the letters are translated into frame pieces: k for the left side, j for the
  // right and l for the bottom.
  w.TextDisplayMode = 2;
  t_Vtab(window, top);
  t_Htab(window, left);
  t_Print(window, "k");

  // The title must be printed as plain text; in mode 2 its letters would be translated too.
  w.TextDisplayMode = 0;
  // The columns strictly between the sides: left 10 and right 50 give 39. After the title bar the
  // cursor is thus on the right side, and the first j needs no t_Htab.
  int64_t width = right - left - 1;
  t_TitleBar(window, title, width);

  w.TextDisplayMode = 2;
  t_Print(window, "j");
  for (int64_t l = top + 1; l <= bottom - 1; ++l) {
    t_Vtab(window, l);
    t_Htab(window, left);
    t_Print(window, "k");
    t_Htab(window, right);
    t_Print(window, "j");
  }
  t_Vtab(window, bottom);
  t_Htab(window, left + 1);
  for (int64_t i = 0; i < width; ++i) t_Print(window, "l");

  w.TextDisplayMode = 0;
  // The inside of the frame stays the text area after the return, empty and with the cursor at its
  // top left; the display mode alone is put back.
  t_Area(window, left + 1, top + 1, right - 1, bottom - 1);
  t_CursorHome(window);
  t_ClearEndOfWindow(window);
  w.TextDisplayMode = mode;
}

// Acts only if the newest key is the given code, so a key typed after it hides it. Without wait it
// reports the key and returns at once; with wait it holds the calling thread until a key or menu
// event arrives or the keys have ended.
t_Pause t_PauseCheck(int64_t code, bool wait) {
  if (!t_KeyPending.load(std::memory_order_relaxed)) return {false, 0};
  t_Event newest;
  if (!t_NewestEvent(t_Queue::Key, newest) || newest.Value != code) return {false, 0};
  // This also drops keys typed before the pause key. The key that resumes is then the oldest in
  // the queue, which is the one t_GetKey returns.
  t_ClearQueue(t_Queue::Key);
  if (!wait) return {true, 0};
  t_DeferFlushAll();  // the user looks at the window while it pauses
  // The lengths are taken after the queue is cleared, so that a change in either one means
  // something new happened.
  size_t keys = t_QueueLength(t_Queue::Key), menus = t_MenuQueueLength();
  // Printing goes on when the keys have ended: no key would come to resume it.
  while (t_QueueLength(t_Queue::Key) == keys && t_MenuQueueLength() == menus && !t_KeysEnded())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The resuming key is taken out of the queue and handed to the caller, who can test it for
  // Escape. A pause ended by a menu event reports key 0.
  if (t_QueueLength(t_Queue::Key) > 0) return {true, t_GetKey()};
  return {true, 0};
}
