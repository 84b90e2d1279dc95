// Bursts of output: cells whose glyphs wait and the one pixel move that stands
// for a run of scrolls of the same area, per window.
#include "terminal/deferred.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "memory/mmu.h"
#include "terminal/output.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Burst {
  std::atomic<bool> Held{false};  // some thread's burst; its other fields are that thread's
  int Depth = 0;
  int64_t Columns = 0, Lines = 0;  // the text screen the marks were made for
  std::vector<uint8_t> Waiting;    // one mark a cell: its glyph is still to be drawn
  bool AnyWaiting = false;
  // Scrolls not yet applied to the pixels: Moves times one line of this area.
  int64_t Moves = 0;
  bool Up = true;
  int64_t First = 0, Last = 0;
  Clock::time_point Since;  // the picture was last brought up to date
};

Burst bursts[8];
thread_local uint8_t held_here = 0;  // the windows this thread holds a burst on
std::atomic<bool> enabled{true};

bool holds(uint8_t window) { return window <= 7 && (held_here >> window & 1); }

// The marks still fit the window (its text screen cannot change in a burst,
// but a guest may write the fields).
bool same_screen(const Burst& b, uint8_t window) {
  const t_Window& w = t_Windows[window];
  return t_TextUsable(window) && w.TextWidth == b.Columns && w.TextHeight == b.Lines;
}

// Every cell of a line is waiting and its glyphs will cover its pixel rows
// whole, so the bytes there now do not matter. At 16 and 32 bits a glyph
// leaves the first byte of each pixel alone.
bool line_waits(const Burst& b, const t_Window& w, int64_t line) {
  if (w.TextWidth * w.Font.Width != w.Width || w.BitDepth == 16 || w.BitDepth == 32) return false;
  auto row = b.Waiting.begin() + (line - 1) * b.Columns;
  return std::all_of(row, row + b.Columns, [](uint8_t m) { return m != 0; });
}

// The pixels as the scrolls one by one would have left them: every scroll up
// moves lines First+1..Last up by one and leaves line Last as it was, so after
// k of them line l shows what line min(l + k, Last) showed; down mirrors it.
void apply_moves(Burst& b, const t_Window& w) {
  if (b.Moves == 0) return;
  int64_t n = b.Last - b.First + 1, k = std::min(b.Moves, n);
  b.Moves = 0;
  int64_t line_bytes = w.Font.Height * w.Width * w.BitDepth / 8;
  auto at = [&](int64_t line) { return int64_t(w.MemoryStart) + (line - 1) * line_bytes; };
  int64_t lo, hi, repeated, from, to;
  if (b.Up) {
    lo = b.First, hi = b.Last - k;
    repeated = b.Last, from = std::max(b.First, b.Last - k + 1), to = b.Last - 1;
  } else {
    lo = b.First + k, hi = b.Last;
    repeated = b.First, from = b.First + 1, to = std::min(b.Last, b.First + k - 1);
  }
  while (lo <= hi && line_waits(b, w, lo)) ++lo;
  while (hi >= lo && line_waits(b, w, hi)) --hi;
  int64_t shift = b.Up ? k : -k;
  if (lo <= hi) t_MoveVideoMemory(at(lo + shift), at(lo), (hi - lo + 1) * line_bytes);
  // The repeated line is never a destination of the move above.
  for (int64_t l = from; l <= to; ++l)
    if (!line_waits(b, w, l)) t_MoveVideoMemory(at(repeated), at(l), line_bytes);
}

void bring_up_to_date(uint8_t window) {
  Burst& b = bursts[window];
  const t_Window& w = t_Windows[window];
  b.Since = Clock::now();
  if (!same_screen(b, window)) {
    b.Moves = 0;
    std::fill(b.Waiting.begin(), b.Waiting.end(), 0);
    b.AnyWaiting = false;
    return;
  }
  apply_moves(b, w);
  if (!b.AnyWaiting) return;
  b.AnyWaiting = false;
  int64_t chars = w.TextMemoryStart, colours = t_ColourPlane(w);
  for (size_t cell = 0; cell < b.Waiting.size(); ++cell) {
    if (!b.Waiting[cell]) continue;
    b.Waiting[cell] = 0;
    uint8_t colour = t_memory[colours + int64_t(cell)];
    int64_t column = int64_t(cell) % b.Columns + 1, line = int64_t(cell) / b.Columns + 1;
    t_DrawGlyph(w, t_memory[chars + int64_t(cell)], colour >> 4, colour & 15, column, line);
  }
}

}  // namespace

bool t_DeferHeld(uint8_t window) { return window <= 7 && bursts[window].Held.load(std::memory_order_acquire); }

bool t_DeferBegin(uint8_t window) {
  if (window > 7 || !enabled.load(std::memory_order_relaxed) || !t_TextUsable(window)) return false;
  Burst& b = bursts[window];
  if (holds(window)) {
    ++b.Depth;
    return true;
  }
  bool expected = false;
  if (!b.Held.compare_exchange_strong(expected, true, std::memory_order_acquire)) return false;
  held_here = uint8_t(held_here | 1u << window);
  const t_Window& w = t_Windows[window];
  b.Depth = 1;
  b.Columns = w.TextWidth, b.Lines = w.TextHeight;
  b.Waiting.assign(size_t(b.Columns * b.Lines), 0);
  b.AnyWaiting = false;
  b.Moves = 0;
  b.Since = Clock::now();
  return true;
}

void t_DeferEnd(uint8_t window) {
  if (!holds(window)) return;
  Burst& b = bursts[window];
  if (--b.Depth > 0) return;
  bring_up_to_date(window);
  held_here = uint8_t(held_here & ~(1u << window));
  b.Held.store(false, std::memory_order_release);
}

bool t_DeferCell(uint8_t window, int64_t cell) {
  if (!holds(window)) return false;
  Burst& b = bursts[window];
  if (cell < 0 || size_t(cell) >= b.Waiting.size() || !same_screen(b, window)) return false;
  b.Waiting[size_t(cell)] = 1;
  b.AnyWaiting = true;
  return true;
}

bool t_DeferScroll(uint8_t window, const t_TextArea& area, bool up) {
  if (!holds(window)) return false;
  Burst& b = bursts[window];
  const t_Window& w = t_Windows[window];
  if (!same_screen(b, window) || area.LastLine > b.Lines) return false;
  if (b.Moves > 0 && (b.Up != up || b.First != area.FirstLine || b.Last != area.LastLine)) apply_moves(b, w);
  int64_t n = area.LastLine - area.FirstLine + 1;
  b.Up = up, b.First = area.FirstLine, b.Last = area.LastLine;
  b.Moves = std::min(b.Moves + 1, n);
  // The marks move with the text planes: they belong to the cells' contents.
  uint8_t* top = b.Waiting.data() + (area.FirstLine - 1) * b.Columns;
  size_t count = size_t((n - 1) * b.Columns);
  if (up)
    std::copy(top + b.Columns, top + b.Columns + count, top);
  else
    std::copy_backward(top, top + count, top + b.Columns + count);
  return true;
}

void t_DeferTick(uint8_t window) {
  if (!holds(window)) return;
  int64_t rate = t_Windows[window].RefreshRate;
  auto period = std::chrono::milliseconds(rate > 0 ? 1000 / rate : 33);
  if (Clock::now() - bursts[window].Since >= period) bring_up_to_date(window);
}

void t_DeferFlush(uint8_t window) {
  if (holds(window)) bring_up_to_date(window);
}

void t_DeferFlushAll() {
  for (uint8_t n = 0; n < 8; ++n) t_DeferFlush(n);
}

void t_DeferEnable(bool on) { enabled.store(on, std::memory_order_relaxed); }
bool t_DeferEnabled() { return enabled.load(std::memory_order_relaxed); }

void t_ResetDeferred() {
  for (Burst& b : bursts) {
    b.Depth = 0;
    b.Waiting.clear();
    b.AnyWaiting = false;
    b.Moves = 0;
    b.Held.store(false, std::memory_order_release);
  }
  held_here = 0;
  enabled.store(true, std::memory_order_relaxed);
}
