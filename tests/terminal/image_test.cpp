/*
 * Checks how a window's video memory becomes a picture of 32-bit pixels, with alpha 0xFF on top
 * and then red, green and blue. The conversion tests write bytes straight into t_memory at the
 * window's MemoryStart and compare what t_WindowImage returns. A window has to be initialised and
 * made visible before it yields a picture. The remaining tests cover what surrounds the
 * conversion: presenting, redraw requests to the host's view and the choice of layer updates.
 */
#include "terminal_fixture.h"

using Image = TerminalTest;

TEST_F(Image, FirstPixelsAtEveryDepth) {
  // Packed depths start at the high end of a byte: 0xA0 is 10100000, so pixels 0 and 2 are white,
  // and 0xC5 gives colour 12 before colour 5. At 16 bits the samples take their grey from the
  // second byte, since FF 00 is black and 00 FF is white. At 32 bits the first byte is skipped, as
  // 77 01 02 03 becomes 0xFF010203.
  struct Case {
    int64_t depth;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {1, {0xA0}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
      {4, {0xC5}, {0xFF00FF00, 0xFF545454}},
      {8, {0x00, 0x80, 0xFF}, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      {16, {0xFF, 0x00, 0x00, 0xFF}, {0xFF000000, 0xFFFFFFFF}},
      {24, {0x12, 0x34, 0x56, 0xFF, 0x00, 0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       {0xFF123456, 0xFFFF0080, 0xFF010203, 0xFF040506, 0xFF070809}},
      {32, {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x77, 0x01, 0x02, 0x03},
       {0xFF000000, 0xFFFF0000, 0xFF010203}},
  };
  for (const Case& c : cases) {
    // Window 0 is set up again at another depth, so the state of the previous case has to go
    // first.
    t_ResetTerminal();
    t_InitWindow(0, c.depth, false, 64, 32, 0, 0, t_Font{}, true);
    t_WindowVisible(0, true);
    const t_Window& w = t_Windows[0];
    std::copy(c.bytes.begin(), c.bytes.end(), t_memory + w.MemoryStart);
    auto image = t_WindowImage(0);
    ASSERT_TRUE(image) << c.depth;
    ASSERT_EQ(image->Pixels.size(), size_t(64 * 32));
    for (size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(image->Pixels[i], c.pixels[i]) << "depth " << c.depth << " pixel " << i;
    // A fresh window is black everywhere else, at the last pixel too.
    EXPECT_EQ(image->Pixels.back(), 0xFF000000u) << c.depth;
    EXPECT_GE(w.UpdateFinished, 1);
  }
}

// Wide pictures go through byte shuffles in blocks and the rest pixel by
// pixel: every pixel, at the block edges and in the remainder too, must be
// the one its bytes say.
TEST_F(Image, EveryPixelOfTrueColourPictures) {
  const int64_t sizes[][2] = {{64, 32}, {61, 3}};  // 183 pixels: a remainder after the blocks
  for (int64_t depth : {24, 32}) {
    for (const auto& size : sizes) {
      t_ResetTerminal();
      t_InitWindow(0, depth, false, size[0], size[1], 0, 0, t_Font{}, true);
      t_WindowVisible(0, true);
      const int64_t pixels = t_Windows[0].Width * t_Windows[0].Height, bytes = depth / 8;
      uint8_t* video = t_memory + t_Windows[0].MemoryStart;
      // 37 is odd, so 256 bytes in a row all differ; a pixel taken from a shifted position or with
      // swapped channels would therefore show.
      for (int64_t i = 0; i < pixels * bytes; ++i) video[i] = static_cast<uint8_t>(i * 37 + 11);
      auto image = t_WindowImage(0);
      ASSERT_TRUE(image);
      ASSERT_EQ(image->Pixels.size(), size_t(pixels));
      for (int64_t i = 0; i < pixels; ++i) {
        // The offset is 0 for three-byte pixels and 1 for four-byte ones, which steps over the
        // leading unused byte.
        const uint8_t* p = video + i * bytes + (bytes - 3);  // red, green, blue
        const uint32_t expected = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        ASSERT_EQ(image->Pixels[size_t(i)], expected)
            << depth << " bit, " << t_Windows[0].Width << " x " << t_Windows[0].Height << ", pixel " << i;
      }
    }
  }
}

TEST_F(Image, HiddenOrMissingWindowsMakeNoPicture) {
  EXPECT_FALSE(t_WindowImage(0));  // terminal not ready: silent
  t_InitWindow(0, 8, false, 64, 32, 0, 0, t_Font{}, true);
  log_capture_begin();
  EXPECT_FALSE(t_WindowImage(0));  // hidden
  EXPECT_FALSE(t_WindowImage(1));
  std::string log = log_capture_end();
  // The exact match also shows that the hidden window 0 adds no message, unlike window 1, which
  // was never initialised.
  EXPECT_EQ(log, "t_WindowImage: Graphic window #1 not initialized.\n");
}

TEST_F(Image, PresentingBracketsTheConversionWithVerticalBlank) {
  t_InitWindow(0, 8, false, 64, 32, 0, 0, t_Font{}, true);
  t_WindowVisible(0, true);
  t_Image image;
  EXPECT_TRUE(t_PresentWindow(0, image));
  EXPECT_TRUE(t_Windows[0].VerticalBlank);
  EXPECT_EQ(image.Width, 64);
}

TEST_F(Image, WindowUpdateAsksTheView) {
  t_InitWindow(0, 8, false, 64, 32, 0, 0, t_Font{}, true);
  // The flag selects the kind of request: false asks for an immediate redraw, true for a deferred
  // one, so each counter ends at 1.
  t_WindowUpdate(0, false);
  t_WindowUpdate(0, true);
  EXPECT_EQ(host_.ViewRecord(0).Redraws.load(), 1);
  EXPECT_EQ(host_.ViewRecord(0).DeferredRedraws.load(), 1);
  host_.RemoveView(2);
  t_WindowUpdate(2, false);
  t_WindowUpdate(8, false);
  EXPECT_NE(log_captured().find("t_WindowUpdate: Window #2 view is nil, resource undefined."), std::string::npos);
  EXPECT_NE(log_captured().find("t_WindowUpdate: Window is not a graphic window."), std::string::npos);
}

TEST_F(Image, LayerPresentationFollowsQuickUpdate) {
  EXPECT_FALSE(t_WantsUpdateLayer(0));
  t_InitWindow(0, 8, false, 64, 32, 0, 0, t_Font{}, true);
  // QuickUpdate is on after initialisation; the answer needs both that flag and an initialised
  // window.
  EXPECT_TRUE(t_WantsUpdateLayer(0));
  t_Windows[0].QuickUpdate = false;
  EXPECT_FALSE(t_WantsUpdateLayer(0));
  EXPECT_FALSE(t_WantsUpdateLayer(1));
}
