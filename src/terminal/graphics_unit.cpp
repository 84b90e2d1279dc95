// The graphics unit's side in the terminal: GPUSET and GPUGET's registers of
// window 0, its text and low-resolution cells and the drawing commands.
#include "terminal/graphics_unit.h"

#include <algorithm>

#include "memory/mmu.h"
#include "terminal/graphics.h"
#include "terminal/host_windows.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/text.h"

namespace {

// Gives the processor's graphics unit its routines for window 0, gathered in one constant table
// that t_GraphicsUnit hands out. Register writes and reads run through two switches that report an
// unhandled number with false, so a caller can tell it from a register holding zero. The
// character, cell and pixel routines only fix the window number and pass the call on to the
// terminal. Shapes run from the pen position in the window record, which registers 22 and 23 also
// write and read.
constexpr uint8_t kWindow = 0;

bool ready() { return t_TerminalReady.load(std::memory_order_relaxed) && t_Windows[kWindow].Initialized; }

// A negative mmu_TMemoryStart counts as 0 here, so the result is then the bare offset.
uint64_t guest_address(int64_t offset) { return static_cast<uint64_t>(std::max<int64_t>(mmu_TMemoryStart, 0) + offset); }

// A text-area bound inside the text screen: the register is guest-written,
// and no value may make a later routine reach beyond the window.
int64_t clamp_cells(uint64_t v, int64_t cells) { return std::clamp<int64_t>(static_cast<int64_t>(v & 0xFF), 1, std::max<int64_t>(cells, 1)); }

// Each value is masked to the bits its register uses, so 0x1F3 written to register 6 arrives as
// 0xF3. The size, font and address registers that get_register answers have no case here, and
// writing them returns false.
bool set_register(uint64_t n, uint64_t v) {
  t_Window& w = t_Windows[kWindow];
  switch (n) {
    // The two halves of the byte are passed separately: 0xF0 gives 15 and then 0.
    case 4: t_Color(kWindow, static_cast<int64_t>((v >> 4) & 15), static_cast<int64_t>(v & 15)); return true;
    // Only 255 switches inverse on, and any other value, 1 included, switches it off. Reading
    // gives 255 or 0, so a value read can be written back unchanged.
    case 5: w.TextInverse = v == 255; return true;
    case 6: t_Htab(kWindow, static_cast<int64_t>(v & 0xFF)); return true;
    case 7: t_Vtab(kWindow, static_cast<int64_t>(v & 0xFF)); return true;
    // Cells count from 1: on an 80-column screen 0 becomes 1 and 200 becomes 80.
    case 8: w.TextFirstColumn = clamp_cells(v, w.TextWidth); return true;
    case 9: w.TextLastColumn = clamp_cells(v, w.TextWidth); return true;
    case 10: w.TextFirstLine = clamp_cells(v, w.TextHeight); return true;
    case 11: w.TextLastLine = clamp_cells(v, w.TextHeight); return true;
    // This goes to the monitor window, not to window 0, and get_register has no case to read it
    // back.
    case 16: t_ColorBorder(t_MonitorWindow.load(std::memory_order_relaxed), static_cast<int64_t>(v & 15)); return true;
    case 20:
      w.RGBColor = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v)};
      return true;
    // Sixteen bits without a sign: 0xFFFF is position 65535, not -1.
    case 22: w.PositionX = static_cast<int64_t>(v & 0xFFFF); return true;
    case 23: w.PositionY = static_cast<int64_t>(v & 0xFFFF); return true;
    default: return false;
  }
}

// v is written only when the result is true; for an unknown register the caller's value stays as
// it was.
bool get_register(uint64_t n, uint64_t& v) {
  const t_Window& w = t_Windows[kWindow];
  const t_RGBColor c = w.RGBColor;
  switch (n) {
    case 0: v = 0; return true;
    case 1: v = guest_address(w.TextMemoryStart); return true;
    case 2: v = static_cast<uint64_t>(w.TextWidth); return true;
    case 3: v = static_cast<uint64_t>(w.TextHeight); return true;
    case 4: v = w.TextColor; return true;
    case 5: v = w.TextInverse ? 255 : 0; return true;
    case 6: v = static_cast<uint64_t>(t_Hpos(kWindow)); return true;
    case 7: v = static_cast<uint64_t>(t_Vpos(kWindow)); return true;
    case 8: v = static_cast<uint64_t>(w.TextFirstColumn); return true;
    case 9: v = static_cast<uint64_t>(w.TextLastColumn); return true;
    case 10: v = static_cast<uint64_t>(w.TextFirstLine); return true;
    case 11: v = static_cast<uint64_t>(w.TextLastLine); return true;
    case 12: v = static_cast<uint64_t>(w.Font.Width); return true;
    case 13: v = static_cast<uint64_t>(w.Font.Height); return true;
    case 17: v = guest_address(w.MemoryStart); return true;
    case 18: v = static_cast<uint64_t>(w.Width.load()); return true;
    case 19: v = static_cast<uint64_t>(w.Height.load()); return true;
    case 20: v = uint64_t{c.Alpha} << 24 | uint64_t{c.Red} << 16 | uint64_t{c.Green} << 8 | c.Blue; return true;
    case 22: v = static_cast<uint64_t>(w.PositionX); return true;
    case 23: v = static_cast<uint64_t>(w.PositionY); return true;
    default: return false;
  }
}

// The cursor is put back afterwards, so placing a character elsewhere does not disturb where print
// goes on.
void put_character_at(uint8_t c, int64_t column, int64_t line) {
  const int64_t kept_column = t_Hpos(kWindow), kept_line = t_Vpos(kWindow);
  t_Htab(kWindow, column);
  t_Vtab(kWindow, line);
  t_PrintSymbol(kWindow, c);
  t_Htab(kWindow, kept_column);
  t_Vtab(kWindow, kept_line);
}

int64_t character_at(int64_t column, int64_t line) { return t_ScrnAsc(kWindow, column, line); }
void print(uint8_t c) { t_Print(kWindow, Text{{c}}); }
void draw_cursor() { t_CursorDraw(kWindow); }
void plot_cell(int64_t x, int64_t y) { t_Plot(kWindow, x, y); }
int64_t cell_colour(int64_t x, int64_t y) { return t_Scrn(kWindow, x, y); }

void draw(cpu68_GraphicsShape shape, int64_t x, int64_t y) {
  const t_Window& w = t_Windows[kWindow];
  // The starting corner is copied first, because the line calls move the pen and Rect still needs
  // the corner for its last two sides.
  const int64_t px = w.PositionX, py = w.PositionY;
  switch (shape) {
    case cpu68_GraphicsShape::Plot: g_Plot(kWindow, x, y); return;
    case cpu68_GraphicsShape::Line: g_LineTo(kWindow, x, y); return;
    case cpu68_GraphicsShape::Rect:
      // Each side starts where the one before ended. From pen (10, 10) to (30, 20) the corners are
      // (30, 10), (30, 20), (10, 20) and again (10, 10).
      g_Line(kWindow, px, py, x, py);
      g_LineTo(kWindow, x, y);
      g_LineTo(kWindow, px, y);
      g_LineTo(kWindow, px, py);
      return;
    case cpu68_GraphicsShape::FilledRect: {
      // Rows outside the picture draw nothing, so only those inside are visited.
      const int64_t top = std::max<int64_t>(std::min(py, y), 0), bottom = std::min<int64_t>(std::max(py, y), w.Height - 1);
      // The corners may come in either order. With height 200, rows -5 to 300 become 0 to 199;
      // rows -9 to -3 give top 0 and bottom -3, so the loop does not run.
      for (int64_t row = top; row <= bottom; ++row) g_Span(kWindow, px, x, row);
      return;
    }
    case cpu68_GraphicsShape::Oval: g_DrawOval(kWindow, px, py, x, y); return;
    case cpu68_GraphicsShape::FilledOval: g_FillOval(kWindow, px, py, x, y); return;
  }
}

int64_t pixel_colour(int64_t x, int64_t y) { return g_Scrn(kWindow, x, y, g_ScrnForm::Palette); }

// The entries are matched by position, and character_at, cell_colour and pixel_colour share one
// signature, so swapping them would still compile. Keep the order of cpu68_GraphicsUnit's members.
constexpr cpu68_GraphicsUnit kUnit{ready,      set_register, get_register, put_character_at, character_at, print,
                                   draw_cursor, plot_cell,   cell_colour,  draw,             pixel_colour};

}  // namespace

const cpu68_GraphicsUnit& t_GraphicsUnit() { return kUnit; }
