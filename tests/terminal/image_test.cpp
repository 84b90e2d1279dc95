#include "terminal_fixture.h"

using Image = TerminalTest;

TEST_F(Image, FirstPixelsAtEveryDepth) {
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

TEST_F(Image, HiddenOrMissingWindowsMakeNoPicture) {
  EXPECT_FALSE(t_WindowImage(0));  // terminal not ready: silent
  t_InitWindow(0, 8, false, 64, 32, 0, 0, t_Font{}, true);
  log_capture_begin();
  EXPECT_FALSE(t_WindowImage(0));  // hidden
  EXPECT_FALSE(t_WindowImage(1));
  std::string log = log_capture_end();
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
  EXPECT_TRUE(t_WantsUpdateLayer(0));
  t_Windows[0].QuickUpdate = false;
  EXPECT_FALSE(t_WantsUpdateLayer(0));
  EXPECT_FALSE(t_WantsUpdateLayer(1));
}
