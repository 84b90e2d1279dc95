// The graphics unit: GPUSET, GPUGET and the drawing commands on guest window
// 0, through the terminal's routines. Every command first needs window 0
// initialised (GPU Exception otherwise).
#include <algorithm>

#include "cpu/handlers.h"
#include "terminal/graphics.h"
#include "terminal/host_windows.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/text.h"

using namespace cpu68;

namespace {

// Lets guest code read and set the state of guest window 0, and print, plot and draw in it. A
// handler checks the window, decodes its operands in the order they stand in the instruction, does
// its work and hands any error to raise. GPUSET and the drawing commands share the window's state:
// a position stored through registers 22 and 23 is the starting corner for op_draw. Coordinates
// are masked to unsigned bytes or words before they reach a terminal routine.
constexpr uint8_t kWindow = 0;

bool window_ready() { return t_TerminalReady.load(std::memory_order_relaxed) && t_Windows[kWindow].Initialized; }

// A negative mmu_TMemoryStart counts as 0, so the offset alone is then the address: with -1 and
// offset 0x400 the result is 0x400.
uint64_t guest_address(int64_t offset) { return static_cast<uint64_t>(std::max<int64_t>(mmu_TMemoryStart, 0) + offset); }

// A text-area bound inside the text screen: the register is guest-written,
// and no value may make a later routine reach beyond the window.
int64_t clamp_cells(uint64_t v, int64_t cells) { return std::clamp<int64_t>(static_cast<int64_t>(v & 0xFF), 1, std::max<int64_t>(cells, 1)); }

// Sets register n to v; false for a register without a set function.
bool set_register(uint64_t n, uint64_t v) {
  // Register 16 can only be set; 0 to 3, 12, 13 and 17 to 19 can only be read through
  // get_register.
  t_Window& w = t_Windows[kWindow];
  switch (n) {
    // The high nibble is passed first and the low one second: 0x1E gives 1 and 14.
    case 4: t_Color(kWindow, static_cast<int64_t>((v >> 4) & 15), static_cast<int64_t>(v & 15)); return true;
    // The whole value is compared, so only exactly 255 turns inverse on, and any other value turns
    // it off.
    case 5: w.TextInverse = v == 255; return true;
    case 6: t_Htab(kWindow, static_cast<int64_t>(v & 0xFF)); return true;
    case 7: t_Vtab(kWindow, static_cast<int64_t>(v & 0xFF)); return true;
    // The bounds use the low byte and start at 1: with 80 columns, 0 becomes 1 and 0xFF becomes
    // 80.
    case 8: w.TextFirstColumn = clamp_cells(v, w.TextWidth); return true;
    case 9: w.TextLastColumn = clamp_cells(v, w.TextWidth); return true;
    case 10: w.TextFirstLine = clamp_cells(v, w.TextHeight); return true;
    case 11: w.TextLastLine = clamp_cells(v, w.TextHeight); return true;
    // The border belongs to the monitor window, which need not be window 0.
    case 16: t_ColorBorder(t_MonitorWindow.load(std::memory_order_relaxed), static_cast<int64_t>(v & 15)); return true;
    case 20:
      // Bits above 31 are dropped; 0x80FF4020 is stored as the bytes 0x80, 0xFF, 0x40, 0x20.
      w.RGBColor = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v)};
      return true;
    // Positions are unsigned, so 0xFFFF is 65535 and not -1, and they are not limited to the
    // picture size.
    case 22: w.PositionX = static_cast<int64_t>(v & 0xFFFF); return true;
    case 23: w.PositionY = static_cast<int64_t>(v & 0xFFFF); return true;
    default: return false;
  }
}

// Register n's value; false for a register without a get function.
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
    // Widening before the shift keeps an alpha of 0x80 or more from reaching an int's sign bit and
    // filling the upper half of v with ones.
    case 20: v = uint64_t{c.Alpha} << 24 | uint64_t{c.Red} << 16 | uint64_t{c.Green} << 8 | c.Blue; return true;
    case 22: v = static_cast<uint64_t>(w.PositionX); return true;
    case 23: v = static_cast<uint64_t>(w.PositionY); return true;
    default: return false;
  }
}

void op_gpuset() {
  if (!window_ready()) return raise(CPU68_GPU_EXCEPTION);
  bool sup = supervisor();
  cpu68_EA v = decode_first_extended(SIZE_X, ACCESS_SOURCE, sup);
  // The second operand is decoded as an address, and that address itself is the register number;
  // an unknown one falls to the default case of set_register.
  cpu68_EA n = decode_next<SIZE_X, ACCESS_ADDRESS>(sup);
  if (int64_t e = first_error(v, n)) return raise(e);
  if (!set_register(static_cast<uint64_t>(n.Location), v.Value)) raise(CPU68_GPU_EXCEPTION);
}

void op_gpuget() {
  if (!window_ready()) return raise(CPU68_GPU_EXCEPTION);
  bool sup = supervisor();
  cpu68_EA n = decode_first_extended(SIZE_X, ACCESS_ADDRESS, sup);
  cpu68_EA dst = decode_next<SIZE_X, ACCESS_DESTINATION>(sup);
  if (int64_t e = first_error(n, dst)) return raise(e);
  uint64_t v;
  // v has a value only when get_register returns true, so the exception must end the handler
  // before the write.
  if (!get_register(static_cast<uint64_t>(n.Location), v)) return raise(CPU68_GPU_EXCEPTION);
  raise(write_nz<SIZE_X>(v, dst.Location, sup));
}

// Decodes Count source operands of Size after the first-operand rule; false
// (after raising) when the window is not ready or an operand fails.
template <int Size, int Count>
bool sources(uint64_t (&values)[Count], bool sup) {
  // The check comes before the first operand is decoded. On false the exception is already raised,
  // so callers just return; values may be only partly filled.
  if (!window_ready()) {
    raise(CPU68_GPU_EXCEPTION);
    return false;
  }
  for (int i = 0; i < Count; ++i) {
    cpu68_EA ea = i == 0 ? decode_first_extended(Size, ACCESS_SOURCE, sup) : decode_next<Size, ACCESS_SOURCE>(sup);
    if (ea.Error != 0) {
      raise(ea.Error);
      return false;
    }
    values[i] = ea.Value;
  }
  return true;
}

template <int Size>
int64_t destination(bool sup, int64_t& location) {
  // Call this after sources, because the destination follows the source operands in the
  // instruction. location is set even on an error, so the result must be tested first.
  cpu68_EA dst = decode_next<Size, ACCESS_DESTINATION>(sup);
  location = dst.Location;
  return dst.Error;
}

int64_t byte(uint64_t v) { return static_cast<int64_t>(v & 0xFF); }
int64_t word(uint64_t v) { return static_cast<int64_t>(v & 0xFFFF); }

void op_gpucset() {
  bool sup = supervisor();
  uint64_t v[3];
  if (!sources<SIZE_B>(v, sup)) return;
  if (v[0] > 255) return raise(CPU68_GPU_EXCEPTION);
  // The cursor is saved before it moves, so that the guest's own print position survives the
  // command.
  const int64_t column = t_Hpos(kWindow), line = t_Vpos(kWindow);
  t_Htab(kWindow, byte(v[1]));
  t_Vtab(kWindow, byte(v[2]));
  t_PrintSymbol(kWindow, static_cast<uint8_t>(v[0]));
  // Writing to the scratch location sets N and Z without a guest destination. The error is held
  // back so that the cursor is restored first.
  int64_t e = write_nz<SIZE_B>(v[0], CPU68_LOC_SCRATCH, sup);
  t_Htab(kWindow, column);
  t_Vtab(kWindow, line);
  raise(e);
}

void op_gpucget() {
  bool sup = supervisor();
  uint64_t v[2];
  if (!sources<SIZE_B>(v, sup)) return;
  int64_t location;
  if (int64_t e = destination<SIZE_B>(sup, location)) return raise(e);
  const int64_t code = t_ScrnAsc(kWindow, byte(v[0]), byte(v[1]));
  // A result outside 0 to 255, such as -1, is stored as 255.
  raise(write_nz<SIZE_B>(static_cast<uint64_t>(code < 0 || code > 255 ? 255 : code), location, sup));
}

void op_gpuchar() {
  bool sup = supervisor();
  uint64_t v[1];
  if (!sources<SIZE_B>(v, sup)) return;
  if (v[0] > 255) return raise(CPU68_GPU_EXCEPTION);
  // Prints at the current cursor and, unlike GPUCSET, does not put the cursor back.
  t_Print(kWindow, Text{{static_cast<uint8_t>(v[0])}});
  raise(write_nz<SIZE_B>(v[0], CPU68_LOC_SCRATCH, sup));
}

void op_gpucrsr() {
  if (!window_ready()) return raise(CPU68_GPU_EXCEPTION);
  t_CursorDraw(kWindow);
}

void op_gpucplot() {
  uint64_t v[2];
  if (!sources<SIZE_B>(v, supervisor())) return;
  t_Plot(kWindow, byte(v[0]), byte(v[1]));
}

// GPUCHLIN (x1, x2, y) and GPUCVLIN (y1, y2, x): a run of low-resolution points.
template <bool Horizontal>
void op_gpuc_run() {
  uint64_t v[3];
  if (!sources<SIZE_B>(v, supervisor())) return;
  // Both ends are included: 3, 5, 7 plots (3,7), (4,7), (5,7) when horizontal. A start above the
  // end draws nothing, and the 64-bit counter lets a run ending at 255 stop.
  for (int64_t i = byte(v[0]); i <= byte(v[1]); ++i)
    Horizontal ? t_Plot(kWindow, i, byte(v[2])) : t_Plot(kWindow, byte(v[2]), i);
}

void op_gpucscrn() {
  bool sup = supervisor();
  uint64_t v[2];
  if (!sources<SIZE_B>(v, sup)) return;
  int64_t location;
  if (int64_t e = destination<SIZE_B>(sup, location)) return raise(e);
  const int64_t colour = t_Scrn(kWindow, byte(v[0]), byte(v[1]));
  raise(write_nz<SIZE_B>(static_cast<uint64_t>(colour >= 0 && colour < 16 ? colour : 255), location, sup));
}

enum class Draw { Plot, Line, Rect, FilledRect, Oval, FilledOval };

template <Draw D>
void op_draw() {
  uint64_t v[2];
  if (!sources<SIZE_W>(v, supervisor())) return;
  const int64_t x = word(v[0]), y = word(v[1]);
  const t_Window& w = t_Windows[kWindow];
  // Copied before any drawing, since the rectangle must return to its starting corner even if a
  // line routine moves the window's position.
  const int64_t px = w.PositionX, py = w.PositionY;
  if constexpr (D == Draw::Plot) g_Plot(kWindow, x, y);
  if constexpr (D == Draw::Line) g_LineTo(kWindow, x, y);
  if constexpr (D == Draw::Rect) {
    // From position (10,20) with operands (30,40), the outline runs to (30,20), (30,40), (10,40)
    // and back to (10,20); each g_LineTo relies on the line before it.
    g_Line(kWindow, px, py, x, py);
    g_LineTo(kWindow, x, y);
    g_LineTo(kWindow, px, y);
    g_LineTo(kWindow, px, py);
  }
  // The corners may come in either vertical order: py 50 and y 10 in a picture 40 high visit rows
  // 10 to 39.
  if constexpr (D == Draw::FilledRect) {
    // Rows outside the picture draw nothing, so only those inside are visited.
    const int64_t top = std::max<int64_t>(std::min(py, y), 0), bottom = std::min<int64_t>(std::max(py, y), w.Height - 1);
    for (int64_t row = top; row <= bottom; ++row) g_Span(kWindow, px, x, row);
  }
  if constexpr (D == Draw::Oval) g_DrawOval(kWindow, px, py, x, y);
  if constexpr (D == Draw::FilledOval) g_FillOval(kWindow, px, py, x, y);
}

void op_gpuscrn() {
  bool sup = supervisor();
  uint64_t v[2];
  if (!sources<SIZE_W>(v, sup)) return;
  int64_t location;
  if (int64_t e = destination<SIZE_W>(sup, location)) return raise(e);
  // The colour is asked for in palette form, so 0 to 15 pass through and other results become 255.
  const int64_t colour = g_Scrn(kWindow, word(v[0]), word(v[1]), g_ScrnForm::Palette);
  raise(write_nz<SIZE_B>(static_cast<uint64_t>(colour >= 0 && colour < 16 ? colour : 255), location, sup));
}

}  // namespace

// Each command has a single handler, as the operand sizes are fixed inside the handlers.
const cpu68_Binding cpu68_BindGpuset{"GPUSET", {op_gpuset}};
const cpu68_Binding cpu68_BindGpuget{"GPUGET", {op_gpuget}};
const cpu68_Binding cpu68_BindGpucset{"GPUCSET", {op_gpucset}};
const cpu68_Binding cpu68_BindGpucget{"GPUCGET", {op_gpucget}};
const cpu68_Binding cpu68_BindGpuchar{"GPUCHAR", {op_gpuchar}};
const cpu68_Binding cpu68_BindGpucrsr{"GPUCRSR", {op_gpucrsr}};
const cpu68_Binding cpu68_BindGpucplot{"GPUCPLOT", {op_gpucplot}};
const cpu68_Binding cpu68_BindGpuchlin{"GPUCHLIN", {op_gpuc_run<true>}};
const cpu68_Binding cpu68_BindGpucvlin{"GPUCVLIN", {op_gpuc_run<false>}};
const cpu68_Binding cpu68_BindGpucscrn{"GPUCSCRN", {op_gpucscrn}};
const cpu68_Binding cpu68_BindGpuplot{"GPUPLOT", {op_draw<Draw::Plot>}};
const cpu68_Binding cpu68_BindGpuline{"GPULINE", {op_draw<Draw::Line>}};
const cpu68_Binding cpu68_BindGpurect{"GPURECT", {op_draw<Draw::Rect>}};
const cpu68_Binding cpu68_BindGpufrect{"GPUFRECT", {op_draw<Draw::FilledRect>}};
const cpu68_Binding cpu68_BindGpuoval{"GPUOVAL", {op_draw<Draw::Oval>}};
const cpu68_Binding cpu68_BindGpufoval{"GPUFOVAL", {op_draw<Draw::FilledOval>}};
const cpu68_Binding cpu68_BindGpuscrn{"GPUSCRN", {op_gpuscrn}};
