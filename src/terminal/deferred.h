// Drawing deferred over a burst of output. While a print routine runs, the
// text block is written at once, but the glyphs of printed cells and the pixel
// moves of full-width scrolling wait: lines that scroll away are never drawn,
// and many scrolls become one move. Bringing the picture up to date (at the
// end of the burst, before waiting for the user, and every refresh period)
// leaves the graphic block byte for byte as drawing every cell at once would.
#pragma once

#include <cstdint>

#include "terminal/text_area.h"
#include "terminal/window.h"

// Starts a burst of the calling thread on a usable text window; nested bursts
// of the same thread join the outer one. False when deferral is off or another
// thread holds a burst on the window: then everything is drawn at once.
bool t_DeferBegin(uint8_t window);
// Ends the calling thread's burst; the outermost end brings the picture up to date.
void t_DeferEnd(uint8_t window);

// Notes a cell (offset in the text planes) whose glyph is drawn later from the
// code and colour the text block holds for it; false outside a burst.
bool t_DeferCell(uint8_t window, int64_t cell);
// Takes the pixel move of one full-width scroll of the area (the caller moves
// the text planes); false outside a burst.
bool t_DeferScroll(uint8_t window, const t_TextArea& area, bool up);
// Brings the picture up to date when a refresh period has passed in the burst.
void t_DeferTick(uint8_t window);
// Brings the picture up to date now; the burst goes on.
void t_DeferFlush(uint8_t window);
// The same for every window the calling thread holds a burst on.
void t_DeferFlushAll();

// Whether some thread holds a burst on the window: then the picture may lag
// behind the text block. For readers on other threads.
bool t_DeferHeld(uint8_t window);

// Deferral on (the default) or off, when every cell is drawn as it is printed:
// for comparisons of the two and for benchmarks.
void t_DeferEnable(bool on);
bool t_DeferEnabled();

// No bursts, deferral on; for resets.
void t_ResetDeferred();

// The glyph drawing the text routines share: whether a code's glyph can be
// drawn into the window's graphic block, and drawing it into a cell.
bool t_GlyphDrawable(const t_Window& w, uint8_t code);
void t_DrawGlyph(const t_Window& w, uint8_t code, int ink, int paper, int64_t column, int64_t line);
// The colours (0xRRGGBB, as the window's picture shows them) that a glyph
// pixel of each coverage 0..255 gets at the depth in those palette colours.
void t_GlyphShades(int64_t depth, int ink, int paper, uint32_t (&out)[256]);

// A burst for the life of a scope.
class t_DeferScope {
 public:
  explicit t_DeferScope(uint8_t window) : window_(window), held_(t_DeferBegin(window)) {}
  ~t_DeferScope() {
    if (held_) t_DeferEnd(window_);
  }
  t_DeferScope(const t_DeferScope&) = delete;
  t_DeferScope& operator=(const t_DeferScope&) = delete;

 private:
  uint8_t window_;
  bool held_;
};
