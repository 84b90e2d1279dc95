/*
 * Prints text, control codes and escape commands into a window and reads the result back cell by
 * cell from the text block, or as pixels where the picture matters. Columns and lines count from
 * 1, and rectangles are given as first column, first line, last column, last line. A cell's colour
 * byte holds the ink in its high nibble and the paper in its low one: plain output here shows
 * 0xC0, inverse output 0x0C. Many tests are one running screen, where each step starts from the
 * cursor and text the step before left behind.
 */
#include "terminal_fixture.h"

using Output = TerminalTest;

TEST_F(Output, WrapsAtTheLineEndAndScrollsAtTheBottom) {
  open_monitor();
  t_Print(0, std::string(81, 'x'));
  EXPECT_EQ(t_Windows[0].TextHpos, 2);
  EXPECT_EQ(t_Windows[0].TextVpos, 2);

  t_Print(0, "\x0c");  // home and clear
  t_Print(0, "top");
  t_Vtab(0, 25);
  t_Htab(0, 80);
  t_Print(0, "Z");
  EXPECT_EQ(t_Windows[0].TextVpos, 25);
  EXPECT_EQ(t_Windows[0].TextHpos, 1);
  EXPECT_EQ(line_text(0, 24), std::string(79, ' ') + "Z");
  EXPECT_EQ(line_text(0, 25), "");
  // The picture moved with the text: the old top line is gone from row 0.
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), ' ');
}

TEST_F(Output, TabsAreRelativeToTheAreaColumnsButNotLines) {
  open_monitor();
  t_Area(0, 11, 11, 60, 20);
  // Columns count from the area's first one: 11 + 5 - 1 = 15, and t_Hpos turns 15 back into 5. Tab
  // 71 would be column 81 of 80. t_Vtab takes its line as it stands, even above the area.
  t_Htab(0, 5);
  EXPECT_EQ(t_Windows[0].TextHpos, 15);
  t_Vtab(0, 5);
  EXPECT_EQ(t_Windows[0].TextVpos, 5);
  t_Htab(0, 71);  // beyond the window: ignored
  EXPECT_EQ(t_Windows[0].TextHpos, 15);
  EXPECT_EQ(t_Hpos(0), 5);
}

TEST_F(Output, DisplayModesTranslate) {
  open_monitor();
  // The glyph is the code moved by a fixed step: mode 1 turns 0x41 into 0xC1, mode 2 turns 0x61
  // into 0x81 but 0x41 into 0x01, and modes 3 and 4 lift a control code by 0x40, so 1 becomes 'A'.
  struct Case {
    int64_t mode;
    const char* text;
    uint8_t glyph;
  } cases[] = {{1, "A", 0xC1}, {2, "a", 0x81}, {2, "A", 0x01}, {0, "A", 'A'}, {3, "\x01", 'A'}, {4, "\x02", 'B'}};
  for (const Case& c : cases) {
    t_Htab(0, 1);
    t_Windows[0].TextDisplayMode = c.mode;
    t_Print(0, c.text);
    EXPECT_EQ(char_at(0, 1, 1), c.glyph) << "mode " << c.mode << " " << c.text;
  }
  // Mode 3 draws inverse for the one character; mode 4 in ink 1.
  t_Windows[0].TextDisplayMode = 3;
  t_Htab(0, 1);
  t_Print(0, "\x01" "a");
  EXPECT_EQ(colour_at(0, 1, 1), 0x0C);
  EXPECT_EQ(colour_at(0, 2, 1), 0xC0);
  EXPECT_FALSE(t_Windows[0].TextInverse);
}

TEST_F(Output, EscapeCommands) {
  open_monitor();
  t_Print(0, "\x1b" "Cx");
  EXPECT_EQ(char_at(0, 1, 1), 'x');
  EXPECT_EQ(colour_at(0, 1, 1), 0x30);
  EXPECT_EQ(t_Windows[0].TextDisplayMode, 0);

  // A character that is no command is drawn and the escape stays pending.
  t_Print(0, "\x1b" "a");
  EXPECT_EQ(char_at(0, 2, 1), 'a');
  // Mode 99 marks a pending escape. The R that follows is therefore still taken as a command: it
  // replaces the paper only, keeps ink 3 from the C above, and ends the escape.
  EXPECT_EQ(t_Windows[0].TextDisplayMode, 99);
  t_Print(0, "R");  // paper 2
  EXPECT_EQ(t_Windows[0].TextColor, 0x32);
  EXPECT_EQ(t_Windows[0].TextDisplayMode, 0);

  t_Htab(0, 10);
  t_Print(0, "\x1b" "i");  // tab of 10 from column 10
  EXPECT_EQ(t_Windows[0].TextHpos, 21);
  t_Htab(0, 75);
  t_Print(0, "\x1b" "k");  // beyond the line: clear and new line
  EXPECT_EQ(t_Windows[0].TextHpos, 1);
  EXPECT_EQ(t_Windows[0].TextVpos, 2);

  t_Print(0, "\x1b" "p");  // border colour 2
  EXPECT_EQ(t_Windows[0].RGBColorBorder, t_Palette[2]);
  t_Print(0, "\x1b" "e");
  EXPECT_EQ(t_Windows[0].TextHpos, 80);
  EXPECT_EQ(t_Windows[0].TextVpos, 25);
}

TEST_F(Output, CharactersAbove255PrintAsQuestionMarks) {
  open_monitor();
  t_Print(0, "a\u20acb");
  EXPECT_EQ(line_text(0, 1), "a?b");
  t_Htab(0, 1);
  t_Windows[0].TextDisplayMode = 4;
  // In mode 4 the question mark gets ink 1, as a control character would, and the old colour must
  // be back for the b.
  t_Print(0, "\u20acb");
  EXPECT_EQ(colour_at(0, 1, 1), 0x10);
  EXPECT_EQ(colour_at(0, 2, 1), 0xC0);
  EXPECT_EQ(t_Windows[0].TextColor, 0xC0);
}

TEST_F(Output, ControlCodes) {
  open_monitor();
  // Backspace moves from column 4 to 3 without erasing; the X then overwrites the c.
  t_Print(0, "abc\x08" "X");
  EXPECT_EQ(line_text(0, 1), "abX");
  t_Print(0, "\x0f" "i\x0e" "n");
  EXPECT_EQ(colour_at(0, 4, 1), 0x0C);
  EXPECT_EQ(colour_at(0, 5, 1), 0xC0);
  t_Print(0, "\x12" "R");  // column 1
  EXPECT_EQ(line_text(0, 1), "RbXin");
  t_Print(0, "\x1d");  // clear to the end of the line
  EXPECT_EQ(line_text(0, 1), "R");
  // Line feed keeps the column: the cursor stood at 2 after the R, so "down" starts there and ends
  // with the cursor at 6, where "up" lands on the line above.
  t_Print(0, "\x0a" "down");
  EXPECT_EQ(line_text(0, 2), " down");
  t_Print(0, "\x1e" "up");
  EXPECT_EQ(line_text(0, 1), "R    up");
  t_Print(0, "\x19" "H");  // home
  EXPECT_EQ(line_text(0, 1), "H    up");
  t_Print(0, "\x07");
  EXPECT_EQ(host_.Beeps.load(), 1);
  t_Print(0, "\x17");  // scroll up
  EXPECT_EQ(line_text(0, 1), " down");
  // Scrolling down brings back the position but not the old top line, which the scroll up has
  // lost.
  t_Print(0, "\x16");  // scroll down
  EXPECT_EQ(line_text(0, 2), " down");
  t_Print(0, "\x0c");
  EXPECT_EQ(line_text(0, 2), "");
}

TEST_F(Output, CursorLevelTogglesTheCell) {
  open_monitor();
  t_Print(0, "A");
  t_Htab(0, 1);
  t_CursorOn(0);
  // The calls are counted: two on and one off leave the cursor shown. If the second call exchanged
  // the nibbles again, it would undo the first.
  t_CursorOn(0);
  t_CursorOff(0);
  EXPECT_EQ(colour_at(0, 1, 1), 0x0C);  // shown: nibbles exchanged
  t_CursorOff(0);
  EXPECT_EQ(colour_at(0, 1, 1), 0xC0);
  EXPECT_EQ(char_at(0, 1, 1), 'A');
}

TEST_F(Output, RedirectToStandardOutput) {
  open_monitor();
  t_Windows[0].TextRedirectOutput = 2;
  ::testing::internal::CaptureStdout();
  t_Print(0, "AB\r");
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "AB\r");
  EXPECT_EQ(char_at(0, 1, 1), ' ');
  // The cursor advances although no cell is drawn, and the Return sent to standard output does not
  // take it back to column 1.
  EXPECT_EQ(t_Windows[0].TextHpos, 3);
  t_Windows[0].TextRedirectOutput = 0;
  t_Print(0, "C");
  EXPECT_EQ(char_at(0, 1, 1), ' ');
}

TEST_F(Output, ScrollLockKeepsEverything) {
  open_monitor();
  t_Print(0, "keep");
  t_Windows[0].ScrollLock = true;
  t_ScrollUp(0);
  EXPECT_EQ(line_text(0, 1), "keep");
}

TEST_F(Output, PartialAreaScrollsOnlyItsCells) {
  open_monitor();
  t_Print(0, "0123456789\r0123456789\r0123456789");
  t_Area(0, 3, 1, 5, 3);
  t_ScrollUp(0);
  EXPECT_EQ(line_text(0, 1), "0123456789");
  t_ScrollDown(0);
  EXPECT_EQ(line_text(0, 1), "01   56789");
  EXPECT_EQ(line_text(0, 2), "0123456789");
  EXPECT_EQ(line_text(0, 3), "0123456789");
  t_FullArea(0);
  t_ClearRect(0, 1, 2, 2, 3);
  EXPECT_EQ(line_text(0, 3), "  23456789");
  t_ClearRect(0, 5, 1, 4, 1);  // left beyond right: nothing
  EXPECT_EQ(line_text(0, 1), "01   56789");
}

// Area fields written from outside are clamped before scrolling or clearing
// uses them, so nothing beyond the window's blocks changes.
TEST_F(Output, OutlandishAreaFieldsStayInsideTheBlocks) {
  open_monitor();
  t_Window& w = t_Windows[0];
  int64_t below = w.TextMemoryStart - 1, above = w.MemoryEnd + 1;
  // Marks the byte just below the text block; the byte just above the picture is only remembered.
  // A scroll or clear that ran past either end would change one of them.
  t_memory[below] = 0x77;
  uint8_t after = t_memory[above];
  struct Case {
    int64_t fc, lc, fl, ll;
  } cases[] = {{-5, 500, -7, 900}, {90, 3, 40, 2}, {1, 80, 1, 1000000}, {-100000, -1, 0, 0}};
  for (const Case& c : cases) {
    w.TextFirstColumn = c.fc, w.TextLastColumn = c.lc, w.TextFirstLine = c.fl, w.TextLastLine = c.ll;
    t_ScrollUp(0);
    t_ScrollDown(0);
    t_ClearEndOfWindow(0);
    t_Cr(0);
    t_CursorLeft(0);
    t_Print(0, "xyz\r");
  }
  EXPECT_EQ(t_memory[below], 0x77);
  EXPECT_EQ(t_memory[above], after);
  EXPECT_GE(w.TextVpos, 1);
}

TEST_F(Output, ScreenReadAndRestore) {
  open_monitor();
  t_Print(0, "first line   \rsecond\r");
  std::string lines = t_GetScreen(0, "\r");
  EXPECT_EQ(lines, "first line\rsecond");
  // This form keeps one byte for each of the 80 * 25 = 2000 cells, trailing blanks included, so
  // t_SetScreen can put every line back in its place. The form above trims the lines and drops the
  // empty ones at the end.
  std::string raw = t_GetScreen(0, "");
  EXPECT_EQ(raw.size(), size_t(80 * 25));
  t_Print(0, "\x0c");
  t_SetScreen(0, raw);
  EXPECT_EQ(line_text(0, 2), "second");
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), 'f');
  EXPECT_EQ(t_ScrnAsc(0, 0, 1), -1);
  EXPECT_EQ(t_ScrnAsc(0, 81, 1), -1);
}

TEST_F(Output, DialogFramesAndMakesItsInsideTheArea) {
  open_monitor();
  t_Dialog(0, "Info", 10, 5, 30, 9);
  EXPECT_EQ(char_at(0, 10, 5), 0x8B);
  EXPECT_EQ(char_at(0, 30, 5), 0x8A);
  EXPECT_EQ(char_at(0, 10, 7), 0x8B);
  EXPECT_EQ(char_at(0, 30, 7), 0x8A);
  EXPECT_EQ(char_at(0, 11, 9), 0x8C);
  EXPECT_EQ(char_at(0, 29, 9), 0x8C);
  EXPECT_EQ(char_at(0, 11, 5), 0x9F);
  // w = 19, framed title " Info " (6), n = 13, a = 5: bars, glyph 18, title, glyph 19, bars.
  EXPECT_EQ(char_at(0, 16, 5), 18);
  EXPECT_EQ(char_at(0, 18, 5), 'I');
  EXPECT_EQ(colour_at(0, 18, 5), 0x0C);
  EXPECT_EQ(char_at(0, 23, 5), 19);
  const t_Window& w = t_Windows[0];
  EXPECT_EQ(w.TextFirstColumn, 11);
  EXPECT_EQ(w.TextLastColumn, 29);
  EXPECT_EQ(w.TextFirstLine, 6);
  EXPECT_EQ(w.TextLastLine, 8);
  EXPECT_EQ(w.TextHpos, 11);
  EXPECT_EQ(w.TextVpos, 6);
}

TEST_F(Output, PauseCheckEmptiesTheKeyQueueOnCtrlS) {
  open_monitor();
  key('a');
  EXPECT_FALSE(t_PauseCheck(19, false).Paused);
  EXPECT_EQ(t_QueueLength(t_Queue::Key), 1u);
  // Ctrl-S is found behind the waiting 'a', and the pause discards both, so keys typed before it
  // are lost.
  key(19);
  t_Pause p = t_PauseCheck(19, false);
  EXPECT_TRUE(p.Paused);
  EXPECT_EQ(p.Key, 0);
  EXPECT_EQ(t_QueueLength(t_Queue::Key), 0u);
  EXPECT_FALSE(t_KeyPending.load());
}

// A pause needs a key to go on: once the keys have ended it goes on at once.
TEST_F(Output, PauseGoesOnWhenTheKeysHaveEnded) {
  open_monitor();
  keys("ab\x13");
  // Must come before t_PauseCheck, whose wait for a key would otherwise not end.
  t_SetKeysEnded(true);
  t_Pause p = t_PauseCheck(19, true);
  EXPECT_TRUE(p.Paused);
  EXPECT_EQ(p.Key, 0);
}

TEST_F(Output, PrintSmartStopsOnTheStopMenu) {
  open_monitor();
  t_PrintSmart(0, {'o', 'n', 'e', 13, 't', 'w', 'o', 13});
  EXPECT_EQ(line_text(0, 1), "one");
  EXPECT_EQ(line_text(0, 2), "two");
  t_MenuEvent stop;
  stop.Kind = 3;
  stop.ItemTitle = "Stop";
  t_QueueMenuEvent(stop);
  // The stop request is already queued, yet the 'a' is still printed: it takes effect at the
  // Return, before the next line.
  t_PrintSmart(0, {'a', 13, 'b'});
  EXPECT_EQ(line_text(0, 3), "a");
  EXPECT_EQ(line_text(0, 4), "");
}

TEST_F(Output, WindowChecksLogTheRoutine) {
  struct Case {
    void (*call)();
    const char* message;
  } cases[] = {
      {[] { t_Htab(3, 1); }, "t_Htab: Window #3 not initialized."},
      {[] { t_Htab(9, 1); }, "t_Htab: Window is not a graphic window."},
      {[] { t_ScrollUp(0); }, "t_ScrollUp: Window #0 not initialized."},
      {[] { t_Print(8, "x"); }, "t_Print: Window is not a graphic window."},
  };
  for (const Case& c : cases) {
    // A fresh capture for each row, so a message from an earlier call cannot satisfy this one.
    log_capture_begin();
    c.call();
    EXPECT_NE(log_capture_end().find(c.message), std::string::npos) << c.message;
  }
}

TEST_F(Output, GlyphsAtEveryDepth) {
  // The cell's pixels, read back as colours, after printing a space (all
  // paper) and glyph 129 (all ink) in yellow on blue.
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    t_ResetTerminal();
    t_InitWindow(0, depth, 4, 1, 0, "MenloRegular 16x32.font");
    ASSERT_TRUE(t_Windows[0].Initialized);
    t_Color(0, 13, 2);
    t_PrintSymbol(0, 129, 1, 1);
    t_PrintSymbol(0, ' ', 2, 1);
    t_WindowVisible(0, true);
    auto image = t_WindowImage(0);
    ASSERT_TRUE(image);
    // Cells are 16 pixels wide and there is no border, so pixel 0 lies in the first cell and pixel
    // 16 starts the second.
    uint32_t ink = image->Pixels[0], paper = image->Pixels[16];
    switch (depth) {
      case 1: EXPECT_EQ(ink, 0xFFFFFFFFu); EXPECT_EQ(paper, 0xFF000000u); break;  // 0xFF,0xFF,0 mixes to bright
      case 4: EXPECT_EQ(ink, 0xFFFFFF00u); EXPECT_EQ(paper, 0xFF000080u); break;
      case 8:
      // Grey is the mean of the three parts: (255 + 255 + 0) / 3 = 170 = 0xAA for yellow, 128 / 3
      // = 42 = 0x2A for blue.
      case 16: EXPECT_EQ(ink, 0xFFAAAAAAu); EXPECT_EQ(paper, 0xFF2A2A2Au); break;
      default: EXPECT_EQ(ink, 0xFFFFFF00u); EXPECT_EQ(paper, 0xFF000080u); break;
    }
  }
}

TEST_F(Output, SpacesTabsColoursAndInvertedCells) {
  open_monitor();
  t_PrintSpc(0, 3);
  t_PrintSpc(0, -2);
  EXPECT_EQ(t_Windows[0].TextHpos, 4);
  // Fills up to the column before the target: four dots in columns 4 to 7, cursor at 8.
  t_PrintTab(0, 8, '.');
  EXPECT_EQ(line_text(0, 1), "   ....");
  t_PrintTab(0, 2, '.');  // behind the cursor: nothing
  EXPECT_EQ(t_Windows[0].TextHpos, 8);
  t_Color(0, 0x1E, 0x13);  // ink 14 kept to a byte, paper 3
  EXPECT_EQ(t_Windows[0].TextColor, 0xE3);
  EXPECT_EQ(t_Windows[0].RGBColor, t_Palette[14]);
  t_PrintChar(0, 'x');
  EXPECT_EQ(colour_at(0, 8, 1), 0xE3);
  t_InvertRect(0, 7, 1, 8, 1);
  EXPECT_EQ(colour_at(0, 7, 1), 0x0C);
  EXPECT_EQ(colour_at(0, 8, 1), 0x3E);
  EXPECT_EQ(char_at(0, 8, 1), 'x');
  t_CursorEnd(0);
  EXPECT_EQ(t_Vpos(0), 25);
  EXPECT_EQ(t_Hpos(0), 80);
  t_CursorHome(0);
  EXPECT_EQ(t_Vpos(0), 1);
  EXPECT_EQ(t_Hpos(0), 1);
  EXPECT_EQ(t_Hpos(5), 0);
}

// Guest services will hand window numbers and video ranges straight through:
// numbers past the eight windows and ranges outside terminal memory (also those
// whose end would wrap round) change nothing.
TEST_F(Output, WindowNumbersAndVideoRangesOutsideTheTablesAreRefused) {
  open_monitor();
  t_Print(0, "keep");
  // Compared after the loop, to show that no refused number ended up drawing in window 0.
  const std::string screen = t_GetScreen(0, "\n");
  for (int window : {8, 13, 255}) {
    const uint8_t n = static_cast<uint8_t>(window);
    t_Print(n, "x");
    t_PrintChar(n, 'x');
    t_PrintSpc(n, 3);
    t_PrintTab(n, 5, '.');
    t_PrintSymbol(n, 'x', 1, 1);
    t_Cr(n);
    t_CursorDown(n);
    t_Htab(n, 2);
    t_Vtab(n, 2);
    t_ScrollUp(n);
    t_ClearEndOfWindow(n);
    t_ClearRect(n, 1, 1, 80, 25);
    t_InvertRect(n, 1, 1, 80, 25);
    t_Color(n, 1, 2);
    t_Area(n, 1, 1, 10, 10);
    t_FullArea(n);
    t_SetScreen(n, "y");
    EXPECT_EQ(t_Hpos(n), 0) << window;
    EXPECT_EQ(t_ScrnAsc(n, 1, 1), -1) << window;
  }
  EXPECT_EQ(t_GetScreen(0, "\n"), screen);

  const std::vector<uint8_t> before(t_memory, t_memory + 64);
  struct Range {
    int64_t from, to, count;
  };
  // Negative source, negative target, a source with only its first 8 bytes inside, then sums that
  // pass INT64_MAX. For those a plain test of start + count against the size would overflow, so
  // the limit has to be checked without that sum.
  for (const Range& r : {Range{-1, 0, 16}, Range{0, -1, 16}, Range{MMU_TERMINAL_SIZE - 8, 0, 16},
                         Range{INT64_MAX - 8, 0, 32}, Range{0, INT64_MAX - 8, 32}, Range{32, 0, INT64_MAX}}) {
    t_MoveVideoMemory(r.from, r.to, r.count);
    EXPECT_EQ(std::vector<uint8_t>(t_memory, t_memory + 64), before) << r.from << " " << r.to << " " << r.count;
  }
  // Shows that the refusals above come from the ranges and not from a routine that moves nothing.
  t_MoveVideoMemory(0, 32, 16);  // a range inside still moves
  EXPECT_EQ(std::vector<uint8_t>(t_memory + 32, t_memory + 48), std::vector<uint8_t>(before.begin(), before.begin() + 16));
}
