/*
 * Checks how an 80 x 25 window is cut down to a smaller terminal. One function returns both the
 * part to show and a notice: the first test covers which lines and columns remain, the second how
 * the notice is worded for each width.
 */
#include <gtest/gtest.h>

#include "startup/terminal_fit.h"

namespace {

TEST(TerminalFit, SmallTerminalsShowWhatFitsAroundTheCursor) {
  struct Case {
    const char* what;
    int64_t cursorLine, columns, rows;
    int64_t firstLine, lines, shownColumns;
    bool notice;
  } cases[] = {
      {"large enough", 25, 80, 25, 1, 25, 80, false},
      {"larger", 3, 200, 60, 1, 25, 80, false},
      {"too narrow", 10, 70, 40, 1, 25, 70, true},
      {"too short, cursor at the top", 1, 80, 20, 1, 19, 80, true},
      {"too short, cursor at the bottom", 25, 80, 20, 7, 19, 80, true},
      {"too short, cursor in the middle", 12, 100, 11, 3, 10, 80, true},
      {"one row: the notice only", 5, 80, 1, 1, 0, 80, true},
  };
  for (const Case& c : cases) {
    startup_TerminalFit fit = startup_FitWindow(80, 25, c.cursorLine, c.columns, c.rows);
    EXPECT_EQ(fit.FirstLine, c.firstLine) << c.what;
    EXPECT_EQ(fit.Lines, c.lines) << c.what;
    EXPECT_EQ(fit.Columns, c.shownColumns) << c.what;
    EXPECT_EQ(!fit.Notice.empty(), c.notice) << c.what;
    EXPECT_LE(static_cast<int64_t>(fit.Notice.size()), c.columns) << c.what;
  }
}

// The longest wording that fits is used: the first has 66 characters, too many for 60 columns, the
// second 46, too many for 40. Below the shortest, "80x25", the text is cut.
TEST(TerminalFit, TheNoticeShortensToTheTerminalsWidth) {
  struct Case {
    int64_t columns;
    const char* notice;
  } cases[] = {
      {79, "qv64 needs a terminal of 80 x 25 characters (this one has 79 x 30)"},
      {60, "qv64 needs 80 x 25 (this terminal has 60 x 30)"},
      {40, "qv64 needs 80 x 25 (has 40 x 30)"},
      {30, "qv64 needs 80 x 25"},
      {15, "needs 80 x 25"},
      {8, "80x25"},
      {3, "80x"},
      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(startup_FitWindow(80, 25, 1, c.columns, 30).Notice, c.notice) << c.columns;
}

}  // namespace
