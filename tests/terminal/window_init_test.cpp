/*
 * Opens windows through both forms of t_InitWindow, one sized in text cells with a named font and
 * one sized in pixels with a font object, and compares sizes, addresses and log lines with fixed
 * values. Blocks are handed out from the top of t_memory downwards, each picture first and its
 * text block below it, so the expected addresses follow from the sizes and the order of the calls.
 * Windows, video memory and the log are global: the fixture resets the terminal around each test,
 * and tests that loop over several set-ups reset it again themselves.
 */
#include <thread>
#include <vector>

#include "terminal_fixture.h"

using WindowInit = TerminalTest;

namespace {

// A font held in memory: every glyph ink, w x h pixels.
t_Font solid_font(int64_t w, int64_t h) {
  t_Font f;
  f.Format = 2;
  f.Start = 0;
  f.End = 255;
  f.Width = w;
  f.Height = h;
  // One byte per pixel for 256 glyphs, so the size must follow w and h: a 2 x 2 font takes 1024
  // bytes.
  f.Data.assign(size_t(256 * w * h), 255);
  return f;
}

}  // namespace

TEST_F(WindowInit, MonitorWindowGetsTheDocumentedBlocks) {
  open_monitor();
  const t_Window& w = t_Windows[0];
  EXPECT_EQ(w.Width, 1280);
  EXPECT_EQ(w.Height, 800);
  // 80 x 16 by 25 x 32 pixels at 3 bytes each are 3072000 = 0x2EE000 bytes, and 0x1000000 -
  // 0x2EE000 = 0xD12000.
  EXPECT_EQ(w.MemoryStart, 0xD12000);
  EXPECT_EQ(w.MemoryEnd, 0xFFFFFF);
  EXPECT_EQ(w.MemoryEnd - w.MemoryStart + 1, 3072000);
  EXPECT_EQ(w.TextMemoryStart, 0xD11000);
  EXPECT_EQ(w.TextMemoryEnd, 0xD11FFF);
  // The highest free address is the byte just below the text block, where the next window's
  // picture ends.
  EXPECT_EQ(t_HighMemory.load(), 0xD10FFF);
  // 80 x 25 = 2000 characters fit in the first 0x800 bytes of the 4096; the colours take the
  // second half.
  EXPECT_EQ(t_ColourPlane(w), 0xD11000 + 0x800);
  EXPECT_EQ(w.TextWidth, 80);
  EXPECT_EQ(w.TextHeight, 25);
  EXPECT_EQ(w.TextColor, 0xC0);
  EXPECT_EQ(w.Font.Width, 16);
  EXPECT_EQ(w.Font.Height, 32);
  EXPECT_EQ(w.Font.Format, 2);
  EXPECT_EQ(w.RGBColorBorder, t_Palette[5]);
  EXPECT_EQ(t_MonitorWindow.load(), 0);
  // Cleared: blanks in the monitor colour, a black picture.
  EXPECT_EQ(char_at(0, 80, 25), 0x20);
  EXPECT_EQ(colour_at(0, 1, 1), 0xC0);
  EXPECT_EQ(t_memory[0xD12000], 0);
  EXPECT_EQ(host_.WindowTitle(0), "qv64");
  EXPECT_NE(log_captured().find("t_InitWindow: GraphicWindow #0 = 1280 x 800 pixel x 24 bit = 3.000K video-memory = $D12000."),
            std::string::npos)
      << log_captured();
}

// The role goes to the window opened first, not to the lowest number: opening window 0 later
// leaves it with window 3.
TEST_F(WindowInit, FirstWindowBecomesTheMonitorWindow) {
  t_InitWindow(3, 8, 10, 5, 0, "MenloRegular 16x32.font");
  open_monitor(0);
  EXPECT_EQ(t_MonitorWindow.load(), 3);
}

// An uneven width is rounded up to the next multiple, 33 to 36 at 4 bits and to 40 at 1 bit. A
// size that cannot be displayed falls back to 1280 or 800, and the other dimension is kept.
TEST_F(WindowInit, SizeCorrections) {
  struct Case {
    int64_t depth, width, height, want_width, want_height;
    const char* message;
  } cases[] = {
      {4, 33, 64, 32, 64, "width with 4 bit depth must be a multiple of 4."},
      {4, 35, 64, 36, 64, "width with 4 bit depth must be a multiple of 4."},
      {1, 33, 64, 40, 64, "width with 1 bit depth must be a multiple of 8."},
      {8, 20, 64, 1280, 64, "cannot display 20 horizontal pixel."},
      {8, 64, 10000, 64, 800, "cannot display 10000 vertical pixel."},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty terminal and its own log capture, so a message from one case
    // cannot satisfy the next.
    t_ResetTerminal();
    log_capture_begin();
    t_InitWindow(2, c.depth, false, c.width, c.height, 0, 0, t_Font{}, true);
    std::string log = log_capture_end();
    const t_Window& w = t_Windows[2];
    EXPECT_EQ(w.Width, c.want_width) << c.message;
    EXPECT_EQ(w.Height, c.want_height) << c.message;
    EXPECT_NE(log.find(std::string("t_InitWindow: GraphicWindow #2 ") + c.message), std::string::npos) << log;
  }
}

TEST_F(WindowInit, GraphicsOnlyWindowHasNoTextBlock) {
  t_InitWindow(1, 24, true, 320, 200, 0, 0, t_Font{}, true);
  const t_Window& w = t_Windows[1];
  ASSERT_TRUE(w.Initialized);
  // -1 marks the missing text block and grid. The window itself is still initialized; only text
  // routines such as t_Print treat it as if it were not.
  EXPECT_EQ(w.TextMemoryStart, -1);
  EXPECT_EQ(w.TextMemoryEnd, -1);
  EXPECT_EQ(w.TextWidth, -1);
  EXPECT_EQ(w.TextHeight, -1);
  EXPECT_EQ(host_.WindowTitle(1), "qv64-Grafik");
  // Text routines refuse it.
  t_Print(1, "x");
  EXPECT_NE(log_captured().find("t_Print: Window #1 not initialized."), std::string::npos);
}

TEST_F(WindowInit, TitleDropsTheApplicationSuffix) {
  // The path has to be set before the window opens, as the title is taken from it then. The suffix
  // matches in capitals too.
  host_.SetApplicationPath("/Applications/QV64 Monitor.APP");
  open_monitor();
  EXPECT_EQ(host_.WindowTitle(0), "QV64 Monitor");
}

TEST_F(WindowInit, ReinitialisingCompactsTheWindowsBelow) {
  open_monitor(0);
  t_InitWindow(1, 8, 20, 4, 0, "MenloRegular 16x32.font");
  t_Window& w1 = t_Windows[1];
  // w1 is a reference and shows the new addresses after the move, so the old ones are copied
  // first.
  int64_t g1 = w1.MemoryStart, t1 = w1.TextMemoryStart;
  t_Print(1, "Hi");
  // Marks the first and last byte of the picture, so a move that loses either end is noticed.
  t_memory[g1] = 0x5A;
  t_memory[w1.MemoryEnd] = 0xA5;
  // Window 1 must rise by all that window 0 gives up, picture and text block: 3072000 + 4096
  // bytes.
  int64_t released = (t_Windows[0].MemoryEnd - t_Windows[0].MemoryStart + 1) +
                     (t_Windows[0].TextMemoryEnd - t_Windows[0].TextMemoryStart + 1);

  t_InitWindow(0, 24, 40, 10, 16, "MenloRegular 16x32.font");

  EXPECT_EQ(w1.MemoryStart, g1 + released);
  EXPECT_EQ(w1.TextMemoryStart, t1 + released);
  EXPECT_EQ(t_memory[w1.MemoryStart], 0x5A);
  EXPECT_EQ(t_memory[w1.MemoryEnd], 0xA5);
  EXPECT_EQ(t_ScrnAsc(1, 1, 1), 'H');
  // The text block moves along with the picture, so the characters are read back from its new
  // place.
  EXPECT_EQ(t_ScrnAsc(1, 2, 1), 'i');
  // Window 0 now lies below window 1, and the blocks do not overlap.
  EXPECT_LT(t_Windows[0].MemoryEnd, w1.TextMemoryStart);
  EXPECT_EQ(t_Windows[0].Width, 640);
  EXPECT_NE(log_captured().find("moving graphic block for win #1$"), std::string::npos);
}

// Refused calls report through the log, which keeps growing here; the searched texts differ from
// one another, so an earlier failure cannot pass for a later one.
TEST_F(WindowInit, Failures) {
  t_InitWindow(9, 24, false, 64, 64, 0, 0, t_Font{}, true);
  EXPECT_NE(log_captured().find("t_InitWindow: Window is not a graphic window."), std::string::npos);

  t_InitWindow(2, 12, false, 64, 64, 0, 0, t_Font{}, true);
  EXPECT_NE(log_captured().find("t_InitWindow: GraphicWindow #2 unsupported 12 bit depth."), std::string::npos);
  EXPECT_FALSE(t_Windows[2].Initialized);

  t_InitWindow(2, 0, 10, 10, 0, "Missing.font");
  EXPECT_NE(log_captured().find("t_InitWindow: Font 'Missing.font' not found."), std::string::npos);

  // 8192 x 8192 x 4 bytes are 268435456, which the log gives as 262.144K with a dot between the
  // thousands.
  t_InitWindow(3, 32, false, 8192, 8192, 0, 0, t_Font{}, true);  // 256 MB
  EXPECT_NE(log_captured().find("t_InitWindow: GraphicWindow #3 has not enough graphic-video-memory (16319K available)."),
            std::string::npos)
      << log_captured();
  EXPECT_NE(log_captured().find("t_InitWindow: Displaying 8192 x 8192 pixel x 32 bit needs 262.144K video-memory."),
            std::string::npos)
      << log_captured();
  EXPECT_FALSE(t_Windows[3].Initialized);

  // Without a view on the host the window is refused, even though its size and depth are valid.
  host_.RemoveView(4);
  t_InitWindow(4, 8, false, 64, 64, 0, 0, t_Font{}, true);
  EXPECT_NE(log_captured().find("t_InitWindow: GraphicWindow #4 could not be initialized, resource undefined."),
            std::string::npos);
  EXPECT_FALSE(t_Windows[4].Initialized);
}

// The text block goes below the graphic block: when the graphic block leaves
// too little room, the window must be refused instead of placing the text
// block outside the video memory.
TEST_F(WindowInit, TextBlockMustFitBelowTheGraphicBlock) {
  // 4096 x 4079 bytes are 16316K and fit into the 16319K that Failures reports. The 2 x 2 font
  // then asks for 2048 x 2039 cells, about 4078K for the characters alone, where 3K are left.
  t_InitWindow(0, 8, false, 4096, 4079, 0, 0, solid_font(2, 2), true);
  const t_Window& w = t_Windows[0];
  EXPECT_FALSE(w.Initialized);
  EXPECT_EQ(w.TextMemoryStart, -1);
  EXPECT_EQ(t_HighMemory.load(), 0xFFFFFF);  // nothing reserved
  EXPECT_NE(log_captured().find("has not enough text-video-memory"), std::string::npos) << log_captured();
}

TEST_F(WindowInit, ClearWindowAtEveryDepth) {
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    t_ResetTerminal();
    t_InitWindow(0, depth, false, 64, 32, 0, 0, t_Font{}, true);
    const t_Window& w = t_Windows[0];
    int64_t bytes = 64 * 32 * depth / 8;
    // The block may be larger than the picture, so the last pixel is found from the computed size
    // and not from MemoryEnd.
    ASSERT_EQ(w.MemoryEnd - w.MemoryStart + 1 >= bytes, true);
    // Black at 32 bits is FF 00 00 00 in memory, the first byte being alpha; at the other depths
    // it is all zeros. First and last pixel are both checked.
    if (depth == 32) {
      EXPECT_EQ(t_memory[w.MemoryStart], 0xFF);
      EXPECT_EQ(t_memory[w.MemoryStart + 1], 0x00);
      EXPECT_EQ(t_memory[w.MemoryStart + bytes - 4], 0xFF);
      EXPECT_EQ(t_memory[w.MemoryStart + bytes - 1], 0x00);
    } else {
      EXPECT_EQ(t_memory[w.MemoryStart], 0x00) << depth;
      EXPECT_EQ(t_memory[w.MemoryStart + bytes - 1], 0x00) << depth;
    }
  }
}

// Windows initialised from several threads at once start one update thread.
TEST_F(WindowInit, ConcurrentStartsOneUpdateThread) {
  std::vector<std::thread> threads;
  // n is captured by value, as the loop changes it while the threads run.
  for (uint8_t n = 0; n < 6; ++n)
    threads.emplace_back([n] { t_InitWindow(n, 8, true, 64, 64, 0, 0, t_Font{}, true); });
  for (auto& t : threads) t.join();
  // The update thread writes its start line in its own time, so the joins above do not guarantee
  // it; the wait is bounded to about a second.
  for (int i = 0; i < 500 && log_captured().find("t_WindowAutoUpdateProcess: Start.") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::string log = log_captured();
  size_t first = log.find("t_WindowAutoUpdateProcess: Start.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("t_WindowAutoUpdateProcess: Start.", first + 1), std::string::npos);
  // Searching again behind the first hit shows that the memory was set up at most once.
  EXPECT_EQ(log.find("t_InitMemory: Start.", log.find("t_InitMemory: Start.") + 1), std::string::npos);
}
