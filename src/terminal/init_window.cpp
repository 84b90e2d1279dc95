// t_InitWindow: releasing and compacting old blocks, checking sizes, reserving
// the graphic and text blocks from the high-memory mark downwards.
#include <cctype>
#include <cstring>
#include <thread>

#include "memory/mmu.h"
#include "terminal/fonts.h"
#include "terminal/host_windows.h"
#include "terminal/update.h"
#include "terminal/window.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/numbers.h"

namespace {

// Kilobytes as the log lines show them: "." groups thousands, at most two
// decimals, cut, trailing zeros dropped (4000 bytes: "3,9").
std::string kilo_text(int64_t bytes) { return numbertext(-1, 0, -2, true, static_cast<double>(bytes) / 1024.0); }


constexpr int64_t kLowestFree = 0x10000;  // the lowest 64 KiB are never handed out

// The caller that finds the memory uninitialised sets it up itself and returns without polling.
// Later callers sleep in steps of 10 ms until t_TerminalReady is set, however long that takes.
void wait_until_ready() {
  if (!t_MemoryInitialized.load(std::memory_order_relaxed)) {
    t_InitMemory();
    return;
  }
  while (!t_TerminalReady.load(std::memory_order_relaxed))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The block below mark that holds size bytes, aligned as every block is.
int64_t block_start(int64_t mark, int64_t size) {
  // mark is the last byte of the block, so mark - size + 1 is the highest start that fits; the
  // mask then rounds down to a multiple of 1024. With mark 0xFFFFF and size 0x1234 that is
  // 0xFEDCC, rounded to 0xFEC00, a block of 0x1400 bytes. Size must be checked against the free
  // space first, since the cast would turn a negative start into a large one.
  return static_cast<int64_t>(static_cast<uint32_t>(mark - size + 1) & 0xFFFFF400u);
}

// Both start and end belong to the block. The move has to be memmove because source and target
// overlap whenever distance is smaller than the block. A range whose new end would reach
// MMU_TERMINAL_SIZE is not copied.
void move_block(int64_t start, int64_t end, int64_t distance) {
  if (end < start || start < 0 || end + distance >= MMU_TERMINAL_SIZE) return;
  std::memmove(t_memory + start + distance, t_memory + start, size_t(end - start + 1));
}

// Releases window n's blocks and moves every block below them up to close the gap.
void release_blocks(uint8_t n, const std::string& P) {
  t_Window& w = t_Windows[n];
  // From here on the g_ routines and t_WindowImage turn this window away.
  w.Initialized = false;
  int64_t gs = w.MemoryStart, ge = w.MemoryEnd;
  int64_t d = ge - gs + 1;
  // substr(14) cuts the leading "t_InitWindow: " from P, because logline is given the routine name
  // separately.
  logline("t_InitWindow", P.substr(14) + " high memory = $" + hexstringmin(ge) +
                              ", graphic block size to delete = $" + hexstringmin(d) + ".");
  if (w.TextMemoryStart >= 0) {
    int64_t t = w.TextMemoryEnd - w.TextMemoryStart + 1;
    logline("t_InitWindow", P.substr(14) + " high memory = $" + hexstringmin(ge) +
                                ", text block size to delete = $" + hexstringmin(t) + ".");
    // The text block lies directly below the graphic block, so both sizes together form one gap of
    // d bytes.
    d += t;
  }
  for (uint8_t u = 0; u < 8; ++u) {
    t_Window& o = t_Windows[u];
    // Blocks are handed out downwards from the mark, so only those below the released one have a
    // gap to close; higher ones stay put.
    if (u == n || !o.Initialized || o.MemoryStart >= ge) continue;
    int64_t s = o.MemoryStart, e = o.MemoryEnd;
    logline("t_InitWindow", P.substr(14) + " moving graphic block for win #" + std::to_string(u) + "$" +
                                hexstringmin(s) + "..." + hexstringmin(e) + " to " + hexstringmin(s + d) +
                                "..." + hexstringmin(e + d));
    // A window's graphic block must move before its text block, which ends just below it. If the
    // text went first with d = 0x400, its last byte would land at s + 0x3FF, inside graphic data
    // not yet copied.
    move_block(s, e, d);
    if (o.TextMemoryStart >= 0) {
      int64_t ts = o.TextMemoryStart, te = o.TextMemoryEnd;
      if (ts < ge) {
        logline("t_InitWindow", P.substr(14) + " moving text block for win #" + std::to_string(u) + "$" +
                                    hexstringmin(ts) + "..." + hexstringmin(te) + " to " +
                                    hexstringmin(ts + d) + "..." + hexstringmin(te + d));
        move_block(ts, te, d);
      }
      o.TextMemoryStart = ts + d;
      o.TextMemoryEnd = te + d;
    }
    o.MemoryStart = s + d;
    o.MemoryEnd = e + d;
  }
  // The mark rises by the same d, so the bytes gained at the lower end can be handed out again.
  t_HighMemory.fetch_add(d, std::memory_order_relaxed);
}

// Takes the last path component and drops the ending: "/Applications/Demo.app/" gives "Demo", or
// "Demo-Grafik" for a window without text. Trailing slashes go first, as the component after them
// would be empty.
std::string application_title(bool graphic_only) {
  std::string path = host().ApplicationPath();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (name.size() >= 4) {
    std::string tail = name.substr(name.size() - 4);
    // Only the copied tail is lowered, so ".APP" is recognised too while the rest of the name
    // keeps its case.
    for (auto& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".app") name.resize(name.size() - 4);
  }
  return graphic_only ? name + "-Grafik" : name;
}

}  // namespace

// Takes the size in characters and turns it into pixels: 80 x 25 with an 8 x 16 font asks for 640
// x 400. The one border value serves both directions. If the font is not found, an existing window
// keeps its blocks, because nothing has been released yet.
void t_InitWindow(uint8_t window, int64_t bitDepth, int64_t columns, int64_t lines, int64_t border,
                  std::string_view fontName) {
  wait_until_ready();
  t_Font font = t_LoadFontResource(fontName);
  if (font.Data.empty()) {
    logline("t_InitWindow", "Font '" + std::string(fontName) + "' not found.");
    return;
  }
  t_InitWindow(window, bitDepth, true, font.Width * columns, font.Height * lines, border, border, font, true);
}

// A window that was already initialised gives up its blocks before the new size and depth are
// checked. Every later refusal therefore leaves it uninitialised, not in its old state.
void t_InitWindow(uint8_t window, int64_t bitDepth, bool autoUpdate, int64_t width, int64_t height,
                  int64_t borderWidth, int64_t borderHeight, const t_Font& font, bool titleVisible) {
  if (!t_CheckGraphicNumber("t_InitWindow", window)) return;
  // Log lines begin "t_InitWindow: GraphicWindow #n"; P is that whole prefix.
  const std::string P = "t_InitWindow: GraphicWindow #" + std::to_string(window);
  auto log = [&](const std::string& rest) { logline("t_InitWindow", P.substr(14) + rest); };
  log(" Start.");
  wait_until_ready();

  // The exchange succeeds only while t_MonitorWindow still holds 0xFF, so the first window to get
  // here is entered and later ones change nothing.
  uint8_t none = 0xFF;
  t_MonitorWindow.compare_exchange_strong(none, window, std::memory_order_relaxed);
  t_StartUpdateThread();

  t_Window& w = t_Windows[window];
  if (w.Initialized) release_blocks(window, P);

  // Read after the release above, so that the window's old space counts as free.
  int64_t mark = t_HighMemory.load(std::memory_order_relaxed);
  int64_t free = mark - kLowestFree;

  // A size out of range is replaced, not refused: a width of 20 becomes 1280. The limits 32 and
  // 8192 themselves are accepted.
  if (width < 32 || width > 8192) {
    log(" cannot display " + std::to_string(width) + " horizontal pixel.");
    width = 1280;
  }
  if (height < 32 || height > 8192) {
    log(" cannot display " + std::to_string(height) + " vertical pixel.");
    height = 800;
  }
  int64_t g = 0;
  switch (bitDepth) {
    case 8: case 16: case 24: case 32:
      g = height * bitDepth * width / 8;
      break;
    case 1:
      if (width % 8 != 0) {
        log(" width with 1 bit depth must be a multiple of 8.");
        // Rounds up to whole bytes, 645 to 648, because g_Plot and g_Scrn find a row at y times
        // width / 8.
        width = (width + 7) / 8 * 8;
      }
      g = height * width / 8;
      break;
    case 4:
      if (width % 4 != 0) {
        log(" width with 4 bit depth must be a multiple of 4.");
        width = ((width + 1) / 4) * 4;
      }
      g = height * width / 2;
      break;
    default:
      log(" unsupported " + std::to_string(bitDepth) + " bit depth.");
      return;
  }
  if (g > free) {
    log(" has not enough graphic-video-memory (" + std::to_string(free / 1024) + "K available).");
    logline("t_InitWindow", "Displaying " + std::to_string(width) + " x " + std::to_string(height) + " pixel x " +
                                std::to_string(bitDepth) + " bit needs " + kilo_text(g) + "K video-memory.");
    return;
  }

  if (!titleVisible) {
    t_WindowTitleVisible(window, false);
    log(" title will be invisible.");
  }
  if (borderWidth < 0) borderWidth = t_WindowPos(window, 15) - width;
  if (borderHeight < 0) borderHeight = t_WindowPos(window, 16) - height;

  // Both font sizes must be positive because they are divisors just below. Without a usable font t
  // stays 0, which later means no text block.
  bool has_font = !font.Data.empty() && font.Width > 0 && font.Height > 0;
  int64_t columns = -1, lines = -1, t = 0;
  if (has_font) {
    columns = width / font.Width;
    lines = height / font.Height;
    // Each cell takes two bytes, one for the character and one for its colour. 640 x 400 with an 8
    // x 16 font makes 80 x 25 cells and 4000 bytes; pixels left over at the right or bottom get no
    // cell.
    t = columns * lines * 2;
  }
  // The text block goes below the graphic block, so it must fit in what the
  // aligned graphic block leaves free, not in the space before it.
  int64_t graphic_start = block_start(mark, g);
  int64_t text_free = graphic_start - 1 - kLowestFree;
  if (t > text_free) {
    log(" has not enough text-video-memory (" + std::to_string(std::max<int64_t>(text_free, 0) / 1024) +
        "K available).");
    logline("t_InitWindow", "Displaying " + std::to_string(columns) + " x " + std::to_string(lines) +
                                " characters needs " + kilo_text(t) + "K text-video-memory.");
    return;
  }

  // The size and memory checks are done, so the record may be overwritten. Initialized is false at
  // this point, whether the window is new or was just released.
  w.UpdateStarted = 0;
  w.UpdateFinished = 0;
  w.VerticalBlank = true;
  w.IgnoreEvents = false;
  w.RefreshRate = 30;
  w.AutoUpdate = autoUpdate;
  w.QuickUpdate = true;
  w.ScrollLock = false;
  w.BitDepth = bitDepth;
  w.Width = width;
  w.Height = height;
  w.BorderWidth = borderWidth;
  w.BorderHeight = borderHeight;
  // A hidden title counts as 0, which keeps it out of the heights t_WindowPos and t_WindowSize
  // work out.
  w.TitleHeight = titleVisible ? host().TitleBarHeight() : 0;
  w.RGBColor = t_Palette[0];
  w.RGBColorBorder = t_Palette[5];
  w.DrawingMode = 0;
  w.PositionX = 0;
  w.PositionY = 0;

  w.MemoryStart = graphic_start;
  // The block runs up to the old mark and so includes the bytes added by alignment. Blocks thus
  // adjoin without holes, and release_blocks can take end - start + 1 as the whole space.
  w.MemoryEnd = mark;
  mark = graphic_start - 1;
  log(" = " + std::to_string(width) + " x " + std::to_string(height) + " pixel x " + std::to_string(bitDepth) +
      " bit = " + kilo_text(g) + "K video-memory = $" + hexstringmin(graphic_start) + ".");

  w.TextWidth = columns;
  w.TextHeight = lines;
  // Text positions count from 1, so 80 columns run from 1 to 80.
  w.TextFirstColumn = 1;
  w.TextLastColumn = columns;
  w.TextFirstLine = 1;
  w.TextLastLine = lines;
  w.TextHpos = 1;
  w.TextVpos = 1;
  // g_Plot takes the upper four bits as its ink, 12 here; at 1 bit it sets pixels from 0x90
  // upwards, so this value draws set bits.
  w.TextColor = 0xC0;
  w.LoResOffsetX = 0;
  w.LoResOffsetY = 0;
  w.LoResMode = 0;
  if (t == 0) {
    // A negative start is the sign for "no text block" that release_blocks, t_ClearWindow and the
    // title choice below test for.
    w.TextMemoryStart = -1;
    w.TextMemoryEnd = -1;
  } else {
    int64_t start = block_start(mark, t);
    w.TextMemoryStart = start;
    w.TextMemoryEnd = mark;
    mark = start - 1;
  }
  // The mark now lies one byte below this window's lowest block, where the next window's graphic
  // block will end.
  t_HighMemory.store(mark, std::memory_order_relaxed);

  host_View* view = nullptr;
  host_Window* host_window = nullptr;
  host_OnMain([&] {
    view = host().View(window);
    host_window = host().WindowOfView(view);
  });
  if (!view) {
    w.Initialized = false;
    w.Font = t_Font{};
    log(" could not be initialized, resource undefined.");
  } else {
    w.View = view;
    w.Window = host_window;
    w.Font = has_font ? font : t_Font{};
    // Must be set before the calls below: t_WindowSize and t_ColorBorder refuse a guest window
    // that is not initialised.
    w.Initialized = true;
    t_ClearWindow(window);
    t_WindowTitle(window, application_title(w.TextMemoryStart < 0));
    // Keeps the host window's position and passes the bare picture size; t_WindowSize adds the
    // borders and title recorded above.
    t_WindowSize(window, -1, -1, width, height);
    t_ColorBorder(window, 5);
  }
  log(" End.");
}

void t_ClearWindow(uint8_t window) {
  if (window > 7 || !t_memory) return;
  t_Window& w = t_Windows[window];
  int64_t depth = w.BitDepth, start = w.MemoryStart, end = w.MemoryEnd;
  int64_t bytes = w.Height * w.Width * depth / 8;
  // MemoryEnd is the block's last byte, hence the - 1. A picture that does not fit its recorded
  // block is left untouched.
  if (start >= 0 && start + bytes - 1 <= end && end < MMU_TERMINAL_SIZE) {
    if (depth == 32) {
      for (int64_t p = start; p < start + bytes; p += 4) {
        // The first byte of a 32-bit pixel is alpha and the next three are red, green and blue, so
        // this writes opaque black. The other depths are simply zeroed.
        t_memory[p] = 0xFF;
        std::memset(t_memory + p + 1, 0, 3);
      }
    } else if (depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24) {
      std::memset(t_memory + start, 0, size_t(bytes));
    }
  }
  if (w.TextMemoryStart >= 0) {
    int64_t cells = w.TextWidth * w.TextHeight;
    int64_t chars = w.TextMemoryStart, colours = t_ColourPlane(w);
    // The character plane must end before the colour plane starts, and the colour plane must end
    // within the text block; otherwise neither is written.
    if (cells > 0 && colours - chars >= cells && colours + cells - 1 <= w.TextMemoryEnd) {
      std::memset(t_memory + chars, 0x20, size_t(cells));
      // Cells take the window's current TextColor, so clearing after a colour change also
      // recolours the empty screen.
      std::memset(t_memory + colours, w.TextColor, size_t(cells));
    }
  }
}
