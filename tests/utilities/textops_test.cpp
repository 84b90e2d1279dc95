/*
 * Checks operations on the bytes of a Text: search, split and join, repeat and trim, case change
 * and number reading. Search positions count from 1 with 0 for not found, whereas textlong takes
 * an offset from 0. Requests that cannot be met give an empty or zero result.
 */
#include "utilities/textops.h"

#include <gtest/gtest.h>

#include "utilities/log.h"
#include "utilities/text_helpers.h"

TEST(TextPosition, FindsFromStartAndRefusesBadStarts) {
  struct Case { const char* text; const char* pattern; std::int64_t start, expected; };
  // Positions count from the beginning of the text, not from start. A match must begin at start or
  // later, so "abc" is not found from 5 in "abcabc"; matches may overlap, so "aa" is found at 2 in
  // "aaa". An empty pattern is not found.
  const Case cases[] = {
      {"abcabc", "c", 4, 6}, {"abcabc", "c", 1, 3}, {"abcabc", "abc", 2, 4}, {"abcabc", "abc", 5, 0},
      {"abc", "", 1, 0},     {"abc", "abcd", 1, 0},  {"abc", "c", 3, 3},      {"abc", "c", 4, 0},
      {"", "a", 1, 0},       {"aaa", "aa", 2, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(position(T(c.text), T(c.pattern), c.start), c.expected) << c.text << " / " << c.pattern << " @" << c.start;

  // A start of 0 returns the same 0 as a failed search; the log line, with the pattern in
  // brackets, tells them apart.
  log_capture_begin();
  EXPECT_EQ(position(T("abc"), T("b"), 0), 0);
  EXPECT_EQ(log_capture_end(), "position: Startposition must be >= 1 (b)\n");
}

TEST(TextSplitJoin, PiecesAndSeparators) {
  struct Case { const char* text; std::vector<std::string> pieces; };
  // A separator ends a piece, so a final one adds no empty piece after it: "a,," gives a and one
  // empty piece. textjoin writes separators only between pieces, so splitting "a,,b," and joining
  // again loses the last comma.
  const Case cases[] = {
      {"a,,b,", {"a", "", "b"}}, {"", {}}, {",", {""}}, {"abc", {"abc"}}, {",a", {"", "a"}}, {"a,,", {"a", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const Text& piece : textsplit(T(c.text), ',')) got.emplace_back(S(piece));
    EXPECT_EQ(got, c.pieces) << c.text;
  }
  EXPECT_EQ(S(textjoin({T("a"), T(""), T("b")}, '/')), "a//b");
  EXPECT_EQ(S(textjoin({}, '/')), "");
  EXPECT_EQ(S(textjoin({T("x")}, '/')), "x");
}

TEST(TextPadding, RepeatFillTrimCollapse) {
  EXPECT_EQ(S(textrepeat(T("ab"), 3)), "ababab");
  EXPECT_EQ(S(textrepeat(T("ab"), 0)), "");
  EXPECT_EQ(S(textrepeat(T(""), 5)), "");
  EXPECT_EQ(S(textrepeat(T("ab"), INT64_MAX)), "");  // cannot be held: empty, not a crash
  EXPECT_EQ(S(textfill('*', 3)), "***");
  EXPECT_EQ(S(textfill('*', -1)), "");
  EXPECT_EQ(S(texttrim(T("  a b  "))), "a b");
  EXPECT_EQ(S(texttrim(T("    "))), "");
  EXPECT_EQ(S(texttrim(T("\ta "))), "\ta");  // only blanks are trimmed
  EXPECT_EQ(S(textcollapse(T("  a   b  c "))), "a b c");
}

TEST(TextCase, Latin1UpperAndLower) {
  EXPECT_EQ(textupper(T("abz{AZ")), T("ABZ{AZ"));
  // ß becomes two letters, so the result can be longer than the input.
  EXPECT_EQ(textupper(B({0xDF})), T("SS"));
  EXPECT_EQ(textupper(B({'x', 0xDF, 'y'})), T("XSSY"));
  // Only part of the accented letters change: E5, E6, F8 and FD stay as they are, and textlower
  // likewise leaves their capitals C5, C6, D8 and DD.
  EXPECT_EQ(textupper(B({0xE0, 0xE4, 0xE5, 0xE6, 0xE7, 0xF6, 0xF7, 0xF8, 0xF9, 0xFC, 0xFD, 0xFF})),
            B({0xC0, 0xC4, 0xE5, 0xE6, 0xC7, 0xD6, 0xF7, 0xF8, 0xD9, 0xDC, 0xFD, 0xFF}));
  EXPECT_EQ(textlower(T("ABZ@[az")), T("abz@[az"));
  EXPECT_EQ(textlower(B({0xC0, 0xC4, 0xC5, 0xC6, 0xC7, 0xD6, 0xD7, 0xD8, 0xD9, 0xDC, 0xDD, 0xDF})),
            B({0xE0, 0xE4, 0xC5, 0xC6, 0xE7, 0xF6, 0xD7, 0xD8, 0xF9, 0xFC, 0xDD, 0xDF}));
}

TEST(TextNumbers, DecimalAndLong) {
  struct Case { const char* text; std::int64_t expected; };
  // Blanks may stand before the sign and between sign and digits, but a blank after a digit ends
  // the number. The last row is 2^64 + 1, which leaves 1.
  const Case cases[] = {
      {"  -  42x", -42}, {"-", 0}, {"", 0}, {"x1", 0}, {"007", 7}, {"12 3", 12},
      {"9223372036854775807", INT64_MAX}, {"18446744073709551617", 1},  // wraps at 64 bits
  };
  for (const auto& c : cases) EXPECT_EQ(textdecimal(T(c.text)), c.expected) << c.text;

  // Four bytes are read with the highest first. Offset 2 would need bytes 2 to 5, but the last
  // index is 4, so the result is 0.
  Text bytes = B({0x12, 0x34, 0x56, 0x78, 0x9A});
  EXPECT_EQ(textlong(bytes, 0), 0x12345678u);
  EXPECT_EQ(textlong(bytes, 1), 0x3456789Au);
  EXPECT_EQ(textlong(bytes, 2), 0u);
  EXPECT_EQ(textlong(bytes, -1), 0u);
}
