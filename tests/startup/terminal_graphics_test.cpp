/*
 * Checks how pictures reach a terminal: encoded as sixel or kitty escape sequences or as coloured
 * half blocks, after scaling if needed. It also covers the choice between these from the
 * terminal's replies, and the search for screen cells that hold drawing and not just text. The
 * encoders are compared byte for byte with expected strings, so a harmless change in their output
 * fails here too. The cell tests print and plot in a real window and compare its image with its
 * text memory.
 */
#include "startup/terminal_graphics.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/graphics.h"
#include "terminal/terminal_fixture.h"

namespace {

// Pixels run row by row as 0xAARRGGBB. Their number is not checked against width times height,
// which lets a caller start with an empty list and append.
t_Image picture(int64_t width, int64_t height, std::vector<uint32_t> pixels) {
  t_Image p;
  p.Width = width;
  p.Height = height;
  p.Pixels = std::move(pixels);
  return p;
}

// A band is six rows high, and each column is the character 63 plus a bit mask with the top row as
// bit 0: row 1 alone gives 64 '@', rows 1 and 3 give 63 + 5 = 'D', all six give '~'. '$' goes back
// to the start of the band for the next colour and '-' moves to the next band. Colour levels are
// percentages, so 0x80 of 255 becomes 50.
TEST(TerminalGraphics, SixelImages) {
  struct Case {
    const char* what;
    t_Image image;
    std::string sixel;
  } cases[] = {
      {"two colours in one row: a pass each, trailing blanks left out", picture(2, 1, {0xFFFF0000, 0xFF0000FF}),
       "\x1bP0;1;0q\"1;1;2;1#0;2;100;0;0#1;2;0;0;100#0@$#1?@\x1b\\"},
      {"seven rows: two bands", picture(1, 7, std::vector<uint32_t>(7, 0xFFFFFFFF)),
       "\x1bP0;1;0q\"1;1;1;7#0;2;100;100;100#0~-#0@\x1b\\"},
      {"a run of five", picture(5, 1, std::vector<uint32_t>(5, 0xFF808080)),
       "\x1bP0;1;0q\"1;1;5;1#0;2;50;50;50#0!5@\x1b\\"},
      {"two rows, a run of three stays as it is", picture(3, 2, std::vector<uint32_t>(6, 0xFF000000)),
       "\x1bP0;1;0q\"1;1;3;2#0;2;0;0;0#0BBB\x1b\\"},
      {"rows 1 and 3 of a band in one colour, 2 in another",
       picture(1, 3, {0xFF00FF00, 0xFF000000, 0xFF00FF00}),
       "\x1bP0;1;0q\"1;1;1;3#0;2;0;100;0#1;2;0;0;0#0D$#1A\x1b\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(startup_SixelImage(c.image), c.sixel) << c.what;
}

TEST(TerminalGraphics, SixelImageOfManyColoursUsesSixLevels) {
  t_Image many = picture(300, 1, {});
  // The factor is odd, so the 300 products differ in their low 24 bits. Larger ones carry into the
  // alpha byte, which the OR has filled with ones anyway.
  for (uint32_t k = 0; k < 300; ++k) many.Pixels.push_back(0xFF000000u | k * 0x010203u);
  std::string sixel = startup_SixelImage(many);
  size_t registers = 0;
  // Each colour definition holds ";2;" once, as in "#0;2;0;0;0". Stepping on by one after a match
  // keeps the search from finding it again.
  for (size_t at = 0; (at = sixel.find(";2;", at)) != std::string::npos; ++at) ++registers;
  // Six levels for each of red, green and blue make 6 * 6 * 6 = 216 registers; the last is 5 * 36
  // + 5 * 6 + 5 = 215.
  EXPECT_EQ(registers, 216u);
  // The first pixel, black, is register 0 (0, 0, 0); the brightest level is 100 %.
  EXPECT_NE(sixel.find("#0;2;0;0;0#"), std::string::npos);
  EXPECT_NE(sixel.find("#215;2;100;100;100"), std::string::npos);
  EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
}

// The alpha byte is dropped and each pixel sent as three bytes: FF 00 00 becomes "/wAA" in base64.
// The cell size c and r is independent of the pixel size s and v.
TEST(TerminalGraphics, KittyImagesComeInPiecesOfAtMost4096) {
  EXPECT_EQ(startup_KittyImage(picture(1, 1, {0xFFFF0000}), 1, 1),
            "\x1b_Ga=T,f=24,s=1,v=1,c=1,r=1,C=1,q=2,m=0;/wAA\x1b\\");
  EXPECT_EQ(startup_KittyImage(picture(2, 1, {0xFF010203, 0xFFFFFEFD}), 3, 2),
            "\x1b_Ga=T,f=24,s=2,v=1,c=3,r=2,C=1,q=2,m=0;AQID//79\x1b\\");
  // 1366 pixels are 4098 bytes, 5464 characters of base64: two pieces.
  std::string big = startup_KittyImage(picture(1366, 1, std::vector<uint32_t>(1366, 0xFF000000)), 80, 1);
  std::string first = "\x1b_Ga=T,f=24,s=1366,v=1,c=80,r=1,C=1,q=2,m=1;";
  ASSERT_EQ(big.compare(0, first.size(), first), 0) << big.substr(0, 80);
  size_t end = big.find("\x1b\\");
  EXPECT_EQ(end - first.size(), 4096u);
  std::string second = big.substr(end + 2);
  // Black pixels are zero bytes, which base64 writes as 'A'. The first piece takes 4096 characters
  // and the second the remaining 1368; its header repeats none of the picture's keys.
  EXPECT_EQ(second, "\x1b_Gm=0;" + std::string(5464 - 4096, 'A') + "\x1b\\");
}

TEST(TerminalGraphics, HalfBlocksAndKittyClearing) {
  EXPECT_EQ(startup_HalfBlock(0x112233, 0xFFFFFF), "\x1b[38;2;17;34;51;48;2;255;255;255m\u2580");
  // The character fills the upper half of a cell, so the first colour is the foreground and the
  // second the background. The top byte is ignored, whether 0xFF or 0xAB.
  EXPECT_EQ(startup_HalfBlock(0xFF000001, 0xAB000100), "\x1b[38;2;0;0;1;48;2;0;1;0m\u2580");
  EXPECT_EQ(startup_KittyClearRow(7), "\x1b_Ga=d,d=Y,y=7,q=2\x1b\\");
}

// Means are taken per channel and rounded. Of the eight pixels one is red, three are green and two
// are blue: 255 / 8 gives 0x20, 765 / 8 gives 0x60 and 510 / 8 gives 0x40, hence 0xFF206040.
TEST(TerminalGraphics, ScaledPartsAreMeans) {
  t_Image p = picture(4, 2, {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00,  //
                             0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFF000000});
  struct Case {
    const char* what;
    int64_t x, y, width, height, outWidth, outHeight;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"all of it as one pixel", 0, 0, 4, 2, 1, 1, {0xFF206040}},
      {"the left half, halves one above the other", 0, 0, 2, 2, 1, 2, {0xFF000080, 0xFF800080}},
      {"the right column pair, as it is", 2, 0, 2, 2, 2, 2, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF000000}},
      {"bigger than the part: pixels repeat", 0, 0, 1, 1, 2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
      {"outside the picture: black", 8, 8, 1, 1, 1, 1, {0xFF000000}},
  };
  for (const Case& c : cases) {
    t_Image out = startup_ScaledPart(p, c.x, c.y, c.width, c.height, c.outWidth, c.outHeight);
    EXPECT_EQ(out.Width, c.outWidth) << c.what;
    EXPECT_EQ(out.Height, c.outHeight) << c.what;
    EXPECT_EQ(out.Pixels, c.pixels) << c.what;
  }
  EXPECT_TRUE(startup_ScaledPart(p, 0, 0, 4, 2, 0, 1).Pixels.empty());
}

// The reply that starts with "\x1b[?" and ends in 'c' completes the answer; without it Complete
// stays false and the bytes are handed back in Rest. An OK from kitty outranks sixel, which needs
// 4 as a whole attribute. Typed keys among the replies must survive in Rest, or the user's input
// would be lost.
TEST(TerminalGraphics, TheTerminalsAnswers) {
  using M = startup_GraphicsMode;
  struct Case {
    const char* what;
    std::string bytes;
    M mode;
    bool complete;
    std::string rest;
  } cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", M::Kitty, true, ""},
      {"sixel among the attributes", "\x1b[?62;4;22c", M::Sixel, true, ""},
      {"sixel last", "\x1b[?63;1;4c", M::Sixel, true, ""},
      {"no sixel (14 is not 4)", "\x1b[?64;1;14c", M::Blocks, true, ""},
      {"a plain VT100", "\x1b[?1;2c", M::Blocks, true, ""},
      {"kitty refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4c", M::Sixel, true, ""},
      {"keys typed meanwhile are kept in order", "5*6\r\x1b[?62;4c\x1b[A", M::Sixel, true, "5*6\r\x1b[A"},
      {"no answer yet", "", M::Blocks, false, ""},
      {"only keys", "q\r\x1b[B", M::Blocks, false, "q\r\x1b[B"},
      {"an answer cut short stays", "\x1b_Gi=31;O", M::Blocks, false, "\x1b_Gi=31;O"},
  };
  for (const Case& c : cases) {
    startup_GraphicsAnswer a = startup_GraphicsReplies(c.bytes);
    EXPECT_EQ(a.Mode, c.mode) << c.what;
    EXPECT_EQ(a.Complete, c.complete) << c.what;
    EXPECT_EQ(a.Rest, c.rest) << c.what;
  }
  EXPECT_EQ(startup_GraphicsModeNamed("off"), M::Off);
  EXPECT_EQ(startup_GraphicsModeNamed("sixel"), M::Sixel);
  EXPECT_EQ(startup_GraphicsModeNamed("kitty"), M::Kitty);
  EXPECT_EQ(startup_GraphicsModeNamed("blocks"), M::Blocks);
}

class GraphicCellsTest : public TerminalTest {};

// Text printed in any colours at any depth is text; a pixel plotted into a
// cell makes it drawing, whatever the cell holds.
TEST_F(GraphicCellsTest, OnlyCellsWithDrawingCount) {
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    // Each depth starts from a reset terminal, so that drawing from the previous round cannot show
    // up in the first check.
    t_ResetTerminal();
    open_monitor(0, depth);
    const t_Window& w = t_Windows[0];
    t_WindowVisible(0, true);
    t_PrintSymbol(0, 'A', 0xF0, 1, 1);
    t_PrintSymbol(0, 'g', 0xC5, 2, 1);
    t_PrintSymbol(0, '@', 0x0F, 3, 2);
    t_PrintSymbol(0, ' ', 0x3A, 4, 2);
    // Fetches the image anew at each call and returns the indexes of the cells with drawing, so
    // the same check serves before and after plotting.
    auto drawn = [&] {
      t_Image image;
      EXPECT_TRUE(t_WindowImage(0, image)) << depth;
      std::vector<bool> cells = startup_GraphicCells(w, t_memory + w.TextMemoryStart, t_memory + t_ColourPlane(w), image);
      std::vector<int64_t> at;
      for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k]) at.push_back(int64_t(k));
      return at;
    };
    EXPECT_EQ(drawn(), std::vector<int64_t>{}) << "depth " << depth;
    t_Windows[0].RGBColor = t_RGBColor{255, 255, 255, 255};
    // Pixel coordinates count from 0 and a cell is 16 x 32: x = 37, y = 41 lies in column 2 of row
    // 1, index 80 + 2 = 82. The second point, 159 and 799, gives 24 * 80 + 9 = 1929.
    g_Plot(0, 16 * 2 + 5, 32 * 1 + 9);  // cell 3 of line 2, over the "@"
    g_Plot(0, 16 * 9 + 15, 32 * 24 + 31);  // the last pixel of cell 10, line 25
    EXPECT_EQ(drawn(), (std::vector<int64_t>{80 + 2, 24 * 80 + 9})) << "depth " << depth;
  }
}

TEST_F(GraphicCellsTest, APictureThatIsNotTheTextScreenGivesNoCells) {
  open_monitor(0, 24);
  const t_Window& w = t_Windows[0];
  // One cell's worth of pixels, where 80 columns of 16 would need a width of 1280. The result is
  // an empty list, not one filled with false, so callers cannot index it by cell.
  t_Image small = picture(16, 32, std::vector<uint32_t>(16 * 32, 0xFF000000));
  EXPECT_TRUE(startup_GraphicCells(w, t_memory + w.TextMemoryStart, t_memory + t_ColourPlane(w), small).empty());
}

}  // namespace
