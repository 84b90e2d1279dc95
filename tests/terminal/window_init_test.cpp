#include "terminal_fixture.h"

using WindowInit = TerminalTest;

TEST_F(WindowInit, MonitorWindowGetsTheDocumentedBlocks) {
  open_monitor();
  const t_Window& w = t_Windows[0];
  EXPECT_EQ(w.Width, 1280);
  EXPECT_EQ(w.Height, 800);
  EXPECT_EQ(w.MemoryStart, 0xD12000);
  EXPECT_EQ(w.MemoryEnd, 0xFFFFFF);
  EXPECT_EQ(w.MemoryEnd - w.MemoryStart + 1, 0x2EE000);  // 3,072,000 bytes
  EXPECT_EQ(w.TextMemoryStart, 0xD11000);
  EXPECT_EQ(w.TextMemoryEnd, 0xD11FFF);
  EXPECT_EQ(t_HighMemory.load(), 0xD10FFF);
  EXPECT_EQ(t_ColourPlane(w), 0xD11000 + 0x800);
  EXPECT_EQ(w.TextWidth, 80);
  EXPECT_EQ(w.TextHeight, 25);
  EXPECT_EQ(w.TextColor, 0xC0);
  EXPECT_EQ(w.Font.Width, 16);
  EXPECT_EQ(w.Font.Height, 32);
  EXPECT_EQ(w.Font.Format, 2);
}
