// The pixel primitives and low-resolution plotting, checked pixel by pixel.
#include <set>
#include <utility>
#include <vector>

#include "terminal/deferred.h"
#include "terminal_fixture.h"

namespace {

using Points = std::set<std::pair<int64_t, int64_t>>;

// Opens windows of a chosen depth and reads them back through g_Scrn, so drawing is judged by
// pixels and not by memory layout. Tests set colour and mode directly in t_Windows[0].
class Graphics : public TerminalTest {
 protected:
  // A graphics-only window of w x h pixels (32 at least) at the depth, cleared to zero.
  void open(int64_t depth, int64_t w = 32, int64_t h = 32) {
    t_InitWindow(0, depth, false, w, h, 0, 0, t_Font{}, false);
    ASSERT_TRUE(t_Windows[0].Initialized) << log_captured();
    // Rounds up to whole bytes for depths below 8; 32 x 32 at 1 bit is 128 bytes.
    std::fill_n(t_memory + t_Windows[0].MemoryStart, (w * h * depth + 7) / 8, 0);
  }
  // The pixels that are not black, by the palette form.
  static Points lit() {
    // Very dark colours count as black too: 1, 2, 3 at 24 bits reads as palette 0 and is missing
    // from the set.
    Points p;
    const t_Window& w = t_Windows[0];
    for (int64_t y = 0; y < w.Height; ++y)
      for (int64_t x = 0; x < w.Width; ++x)
        if (g_Scrn(0, x, y, g_ScrnForm::Palette) != 0) p.insert({x, y});
    return p;
  }
  static void colour(uint8_t a, uint8_t r, uint8_t g, uint8_t b) { t_Windows[0].RGBColor = {a, r, g, b}; }
};

// The longer axis advances pixel by pixel and the other is rounded. From (0, 0) to (3, 1), y is
// 0.33 at x = 1 and 0.67 at x = 2, so the step comes at 2. From (2, 4) to (1, 0), x is 1.5 at y =
// 2 and goes up to 2.
TEST_F(Graphics, LinesPixelByPixel) {
  struct Case {
    const char* what;
    int64_t x1, y1, x2, y2;
    Points expected;
  };
  const Case cases[] = {
      {"intermediate points round half up", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"a line of length 0 is one point", 5, 5, 5, 5, {{5, 5}}},
      {"backwards and steep", 2, 4, 1, 0, {{2, 4}, {2, 3}, {2, 2}, {1, 1}, {1, 0}}},
      {"clipped at the edge", 30, 0, 33, 0, {{30, 0}, {31, 0}}},
  };
  for (const Case& c : cases) {
    // A fresh window per case keeps earlier lines out of lit(). The clipped case must stay last,
    // because the checks after the loop go on with its picture and pen.
    open(32);
    colour(255, 255, 255, 255);
    g_Line(0, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(), c.expected) << c.what;
  }
  // The pen ends on the last point inside the picture.
  EXPECT_EQ(t_Windows[0].PositionX, 31);
  g_LineTo(0, 31, 3);
  EXPECT_EQ(lit(), (Points{{30, 0}, {31, 0}, {31, 1}, {31, 2}, {31, 3}}));
  EXPECT_EQ(t_Windows[0].PositionY, 3);
}

// Grey is the mean of the three colours here: 30, 60 and 90 give 60, or 3C. Ink for the shallow
// depths is the high nibble of text_colour, so C3 draws 12. Blending red 255 at alpha 128 over
// black leaves 128, hence 80 in bits 8-15.
TEST_F(Graphics, PlotByDepthAndMode) {
  struct Case {
    const char* what;
    int64_t depth, mode;
    uint8_t text_colour;
    t_RGBColor rgb;
    int plots;
    int64_t palette, packed;
  };
  // Packed colours: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
  const Case cases[] = {
      {"1 bit, ink 8 clears", 1, 0, 0x8F, {}, 1, 0, 0x000000FF},
      {"1 bit, ink 9 sets", 1, 0, 0x90, {}, 1, 15, 0xFFFFFFFF},
      {"4 bits, the ink nibble", 4, 0, 0xC3, {}, 1, 12, -1},
      {"8 bits, grey", 8, 0, 0, {9, 30, 60, 90}, 1, 0, 0x3C3C3C00},
      {"16 bits, alpha and grey", 16, 0, 0, {9, 30, 60, 90}, 1, 0, 0x3C3C3C09},
      {"24 bits, mode 0", 24, 0, 0, {9, 1, 2, 3}, 1, 0, 0x03020100},
      {"24 bits, mode 7 twice restores", 24, 7, 0, {9, 1, 2, 3}, 2, 0, 0},
      {"24 bits, mode 8 draws nothing", 24, 8, 0, {9, 1, 2, 3}, 1, 0, 0},
      {"32 bits, mode 0 sets alpha", 32, 0, 0, {9, 1, 2, 3}, 1, 15, 0x03020109},
      {"32 bits, mode 1 blends by alpha", 32, 1, 0, {128, 255, 0, 0}, 1, 15, 0x00008000},
      {"32 bits, mode 2 makes it opaque", 32, 2, 0, {9, 1, 2, 3}, 1, 15, 0x030201FF},
      {"32 bits, mode 3 keeps the first byte", 32, 3, 0, {9, 1, 2, 3}, 1, 15, 0x03020100},
      {"32 bits, mode 6 ors", 32, 6, 0, {9, 1, 2, 3}, 2, 15, 0x03020100},
  };
  for (const Case& c : cases) {
    open(c.depth);
    t_Windows[0].DrawingMode = c.mode;
    t_Windows[0].TextColor = c.text_colour;
    t_Windows[0].RGBColor = c.rgb;
    // Modes 6 and 7 are plotted twice: or-ing again changes nothing, while the second plot of mode
    // 7 brings back the zero.
    for (int i = 0; i < c.plots; ++i) g_Plot(0, 3, 2);
    EXPECT_EQ(g_Scrn(0, 3, 2, g_ScrnForm::Palette), c.palette) << c.what;
    // A packed value of -1 skips this check; 0xFFFFFFFF is still positive in 64 bits and is
    // compared.
    if (c.packed >= 0) {
      EXPECT_EQ(g_Scrn(0, 3, 2, g_ScrnForm::Colour), c.packed) << c.what;
    }
    EXPECT_EQ(lit().size(), c.palette != 0 ? 1u : 0u) << c.what;
    EXPECT_EQ(t_Windows[0].PositionX, 3) << c.what;
  }
}

TEST_F(Graphics, OutsideAndUninitialised) {
  EXPECT_EQ(g_Scrn(0, 0, 0, g_ScrnForm::Colour), 255);
  g_Plot(0, 0, 0);
  g_FillOval(9, 0, 0, 1, 1);
  EXPECT_NE(log_captured().find("g_Plot: Graphic window #0 not initialized.\n"), std::string::npos);
  EXPECT_NE(log_captured().find("g_FillOval: Window is not a graphic window.\n"), std::string::npos);
  open(24);
  // A marker value: plots just outside the 0 to 31 range must leave the pen where it was.
  t_Windows[0].PositionX = 7;
  g_Plot(0, -1, 3);
  g_Plot(0, 32, 3);
  EXPECT_EQ(t_Windows[0].PositionX, 7);
  EXPECT_EQ(g_Scrn(0, 32, 0, g_ScrnForm::Colour), 255);
  EXPECT_EQ(g_Scrn(0, 32, 0, g_ScrnForm::Palette), 0);
  // An unsupported depth is logged, but the point lies inside, so the pen still moves to 1.
  t_Windows[0].BitDepth = 2;
  g_Plot(0, 1, 1);
  EXPECT_NE(log_captured().find("g_Plot: Illegal bit depth (2).\n"), std::string::npos);
  EXPECT_EQ(t_Windows[0].PositionX, 1);
}

TEST_F(Graphics, OvalsPixelByPixel) {
  struct Case {
    const char* what;
    bool fill;
    int64_t x1, y1, x2, y2;
    Points expected;
  };
  // The outline of the box 0 to 3 reaches 4 in both directions, and a one-pixel box gives a block
  // of four. Zero width or height turns a filled oval into a line that includes both ends.
  const Case cases[] = {
      // r = 2: the step is pi/16, and the points found are the contract.
      {"outline of a 4 x 4 box", false, 0, 0, 3, 3,
       {{2, 0}, {2, 4}, {3, 0}, {1, 0}, {3, 4}, {1, 4}, {3, 1}, {1, 1}, {3, 3}, {1, 3}, {4, 2}, {0, 2}}},
      {"outline of a one-pixel box", false, 5, 5, 5, 5, {{5, 5}, {6, 5}, {5, 6}, {6, 6}}},
      {"filled 4 x 2 box", true, 0, 0, 4, 2, {{2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 2}}},
      {"filled box of zero height is a line", true, 1, 3, 5, 3, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {"filled box of zero width is a line", true, 2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
  };
  for (const Case& c : cases) {
    open(32);
    colour(0, 255, 255, 255);
    c.fill ? g_FillOval(0, c.x1, c.y1, c.x2, c.y2) : g_DrawOval(0, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(), c.expected) << c.what;
  }
}

// A huge box stays quick and leaves an outline without gaps where it
// crosses the picture: every lit pixel of the left edge has a lit neighbour.
TEST_F(Graphics, HugeOvalsFinish) {
  open(32, 64, 64);
  colour(0, 255, 255, 255);
  // The box is centred on column 31.5 and starts at row 0, so the 64-pixel picture sees the almost
  // flat top of the oval.
  g_DrawOval(0, -32736, 0, 32799, 65535);
  const Points p = lit();
  ASSERT_FALSE(p.empty());
  for (const auto& [x, y] : p) {
    bool touches = false;
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        if ((dx || dy) && p.contains({x + dx, y + dy})) touches = true;
    EXPECT_TRUE(touches) << x << "," << y;
  }
  g_FillOval(0, -40000, -40000, 40000, 40000);
  EXPECT_EQ(lit().size(), 64u * 64u);
}

// Adds a 24-bit text window of 80 columns and 25 lines, where a low-resolution block is a nibble
// of a cell's colour byte.
class LowRes : public Graphics {
 protected:
  void SetUp() override {
    Graphics::SetUp();
    open_monitor(0, 24);
  }
};

TEST_F(LowRes, PlotChangesOneBlock) {
  struct Case {
    const char* what;
    int64_t mode;
    bool inverse;
    int64_t x, y;
    std::vector<std::pair<int64_t, int64_t>> cells;  // column, line with colour 0xF0 | ink rule below
    std::vector<uint8_t> colours;
  };
  const Case cases[] = {
      {"mode 0, block (0, 1): the low nibble of cell (1, 1)", 0, false, 0, 1, {{1, 1}}, {0x2C}},
      {"mode 0, block (0, 0): the high nibble", 0, false, 0, 0, {{1, 1}}, {0xCB}},
      {"mode 0 in inverse keeps the nibbles in place", 0, true, 0, 1, {{1, 1}}, {0x2C}},
      {"mode 1 doubles the width", 1, false, 1, 2, {{3, 2}, {4, 2}}, {0xCB, 0xCB}},
      {"mode 2 doubles both", 2, false, 1, 0, {{3, 1}, {4, 1}}, {0xCC, 0xCC}},
  };
  for (const Case& c : cases) {
    // Runs the fixture's SetUp and TearDown around each case, on top of the framework's own calls,
    // so both must bear being repeated.
    SetUp();
    t_Windows[0].LoResMode = c.mode;
    // Every cell starts as colours 2 above and 11 below.
    const t_Window& w = t_Windows[0];
    // In mode 0, y = 0 replaces the high nibble and y = 1 the low one. With ink 12, 0x2B turns
    // into 0xCB or 0x2C, and the other block of the cell keeps its colour. Mode 2 fills both
    // nibbles, giving 0xCC.
    std::fill_n(t_memory + t_ColourPlane(w), w.TextWidth * w.TextHeight, 0x2B);
    t_Windows[0].TextColor = 0xC0;
    t_Windows[0].TextInverse = c.inverse;
    t_Plot(0, c.x, c.y);
    for (size_t i = 0; i < c.cells.size(); ++i) {
      EXPECT_EQ(char_at(0, c.cells[i].first, c.cells[i].second), 3) << c.what;
      EXPECT_EQ(colour_at(0, c.cells[i].first, c.cells[i].second), c.colours[i]) << c.what;
    }
    EXPECT_EQ(t_Scrn(0, c.x, c.y), 12) << c.what;
    TearDown();
  }
}

TEST_F(LowRes, ScrnAndPlotEdges) {
  t_Windows[0].LoResMode = 0;
  EXPECT_EQ(t_Scrn(0, -1, 0), -1);
  // Columns run from 0 to 79 and block rows from 0 to 49, two for each of the 25 lines.
  EXPECT_EQ(t_Scrn(0, 80, 0), -1);
  EXPECT_EQ(t_Scrn(0, 0, 50), -1);
  t_Windows[0].LoResMode = 5;
  EXPECT_EQ(t_Scrn(0, 0, 0), -1);
  t_Plot(0, 0, 0);
  EXPECT_NE(log_captured().find("t_Plot: Illegal graphic mode.\n"), std::string::npos);
}

TEST_F(LowRes, QuarterBlocks) {
  struct Step {
    int64_t x, y;
    bool plot;
    uint8_t code;
  };
  t_PrintSymbol(0, 32, 1, 1);
  // The code is a mask of the quarters that are empty: 8 top left, 4 top right, 2 bottom left, 1
  // bottom right. Setting (0, 0) takes 15 to 7; when all four are empty again the cell goes back
  // to 32 instead of 15.
  const Step steps[] = {{0, 0, true, 7}, {1, 0, true, 3}, {0, 1, true, 1}, {1, 1, true, 0}, {1, 1, false, 1},
                        {0, 0, false, 9}, {1, 0, false, 13}, {0, 1, false, 32}};
  for (const Step& s : steps) {
    t_PlotHalfSize(0, s.x, s.y, s.plot);
    EXPECT_EQ(char_at(0, 1, 1), s.code) << s.x << "," << s.y;
  }
  EXPECT_NE(log_captured().find("t_PlotHalfSize: PixelByte = 32, x = 0, y = 0, Plot position 0\n"),
            std::string::npos);
  // A letter is not a mask and stays.
  t_PrintSymbol(0, 'A', 2, 1);
  t_PlotHalfSize(0, 2, 0, true);
  EXPECT_EQ(char_at(0, 2, 1), 'A');
  // Mode 3 plots quarters with the offsets.
  t_Windows[0].LoResMode = 3;
  t_Windows[0].LoResOffsetX = 4;
  // The offset gives x = 1 + 4 = 5, the right half of column 3; setting its top right quarter
  // leaves 15 - 4 = 11.
  t_Plot(0, 1, 0);
  EXPECT_EQ(char_at(0, 3, 1), 11);
}

}  // namespace

namespace {

// A glyph still waiting in a print burst is drawn before a pixel on top of it.
TEST_F(Graphics, PendingGlyphsGoFirst) {
  open_monitor(0, 32);
  ASSERT_TRUE(t_DeferBegin(0));
  t_Print(0, "A");
  t_Windows[0].RGBColor = {0, 255, 255, 255};
  t_Windows[0].DrawingMode = 0;
  // Must draw the waiting A first; otherwise the glyph would come at t_DeferEnd and paint over
  // this pixel.
  g_Plot(0, 0, 0);
  t_DeferEnd(0);
  EXPECT_EQ(g_Scrn(0, 0, 0, g_ScrnForm::Colour), 0xFFFFFF00);
}

}  // namespace
