/*
 * Checks helpers for UTF-8 std::string values in which positions and widths count characters,
 * starting at 1. The tables mix multi-byte characters such as ü and € with ASCII, so counting
 * bytes would give a visibly wrong result. Out-of-range requests are expected to yield a shorter
 * or empty string, or 0, and not an error.
 */
#include "utilities/hoststrings.h"

#include <gtest/gtest.h>

TEST(HostStrings, SubstringsCountCharacters) {
  struct Case { std::string got, expected; };
  // A start below 1 is clamped and does not eat into the count: strmid("Hello", 0, 2) still gives
  // two characters, and strfrom with -4 gives the whole string.
  const Case cases[] = {
      {strleft("Hello", 2), "He"},      {strleft("Hello", 0), ""},       {strleft("Hello", 9), "Hello"},
      {strleft("Grüße", 4), "Grüß"},
      {strfrom("Hello", 3), "llo"},     {strfrom("Hello", 1), "Hello"},  {strfrom("Hello", -4), "Hello"},
      {strfrom("Hello", 6), ""},        {strfrom("Grüße", 3), "üße"},
      {strmid("Hello", 2, 3), "ell"},   {strmid("Hello", 4, 10), "lo"},  {strmid("Hello", 0, 2), "He"},
      {strmid("Hello", 6, 1), ""},      {strmid("Hello", 2, 0), ""},     {strmid("Grüße", 3, 2), "üß"},
      {strchar("Hello", 1), "H"},       {strchar("Hello", 0), ""},       {strchar("Hello", 6), ""},
      {strchar("a€b", 2), "€"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(HostStrings, CodesAndSearch) {
  EXPECT_EQ(strcode(""), 0);
  EXPECT_EQ(strcode("€uro"), 0x20AC);
  EXPECT_EQ(strcode("😀"), 0x1F600);
  // b is the third character although it is the fifth byte, because € takes three bytes.
  EXPECT_EQ(strcodeat("a€b", 3), 'b');
  EXPECT_EQ(strcodeat("a€b", 4), 0);
  EXPECT_EQ(strlowercode('A'), 'a');
  EXPECT_EQ(strlowercode(0xC4), 0xE4);  // Ä
  EXPECT_EQ(strlowercode(0x391), 0x3B1);  // Greek Alpha
  EXPECT_EQ(strlowercode('1'), '1');
  EXPECT_EQ(strlowercode(-5), 0);
  EXPECT_EQ(strlowercase("ÄÖÜ Straße"), "äöü straße");

  struct Case { const char* s; const char* pattern; std::int64_t start, expected; };
  // The result counts from the beginning of the string, not from start: in "äbcäbc" the search
  // from 4 finds c at 6. Case matters, a start of 0 works like 1, and an empty pattern is not
  // found.
  const Case cases[] = {
      {"abcabc", "c", 4, 6}, {"abc", "x", 1, 0},   {"abcabc", "c", 1, 3}, {"abcabc", "C", 1, 0},
      {"abc", "c", 0, 3},    {"äbcäbc", "c", 4, 6}, {"abc", "", 1, 0},    {"abc", "c", 9, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(strfind(c.s, c.pattern, c.start), c.expected) << c.s << " " << c.start;
}

TEST(HostStrings, BlanksRepeatCenterCollapse) {
  EXPECT_EQ(strblanks(3), "   ");
  EXPECT_EQ(strblanks(0), "");
  // 32768 gives nothing at all; it is not cut down to 32767, which still works.
  EXPECT_EQ(strblanks(32768), "");
  EXPECT_EQ(strblanks(32767).size(), 32767u);
  EXPECT_EQ(strrepeat("ab", 3), "ababab");
  EXPECT_EQ(strrepeat("ab", 32768), "");
  EXPECT_EQ(strrepeat("", 3), "");
  // Outer blanks and tabs go first, then only the left side is padded: (6 - 2) / 2 = 2 blanks. The
  // half is rounded down, so width 5 gives one.
  EXPECT_EQ(strcenter(" \tab\t ", 6), "  ab");
  EXPECT_EQ(strcenter("äb", 5), " äb");  // width counts characters
  EXPECT_EQ(strcenter("abcdef", 3), "abcdef");
  EXPECT_EQ(strcollapse("\t a   b \t"), "a b");
  // A CR takes precedence as the line end; when there is one, an earlier LF stays in the result.
  EXPECT_EQ(strfirstline("one\ntwo\rthree"), "one\ntwo");
  EXPECT_EQ(strfirstline("one\ntwo"), "one");
  EXPECT_EQ(strfirstline("one"), "one");
}

TEST(HostStrings, MatchCommaListIgnoringCase) {
  struct Case { const char* name; const char* filter; bool expected; };
  // One matching piece of the list is enough. A wholly empty filter accepts the name, but an empty
  // piece between or after commas matches nothing, so "," rejects "a".
  const Case cases[] = {
      {"Readme.TXT", "doc,txt", true}, {"a", "", true},           {"a", ",", false},
      {"Readme", "doc,txt", false},    {"Bild.PNG", "jpg,,png", true}, {"ÄRGER", "ärg", true},
      {"abc", "x,", false},
  };
  for (const auto& c : cases) EXPECT_EQ(strmatch(c.name, c.filter), c.expected) << c.name << " / " << c.filter;
}

TEST(HostStrings, FourCharCode) {
  // The most significant byte comes first: 0x41, 0x42, 0x01, 0x43 become A, B, a question mark for
  // the control byte, and C.
  EXPECT_EQ(fourcharcode(0x41420143), "AB?C");
  EXPECT_EQ(fourcharcode(0x54455854), "TEXT");
  EXPECT_EQ(fourcharcode(0xA9204020), "© @ ");
}

TEST(HostStrings, Ruler) {
  struct Case { std::int64_t width; bool long_numbers, margins; const char* expected; };
  // Columns ending in 5 show "!", and tens are written so that their last digit falls on the
  // column: the 10 for column 100 fills 99 and 100. Margins overwrite the first and last column,
  // and at width 1 only L remains. At width 100 R replaces the 0, so the 1 left in column 99
  // becomes a dot.
  const Case cases[] = {
      {20, false, true, "L...!....1....!....R"},
      {12, false, false, "....!....1.."},
      {25, true, false, "....!....1....!....2....!"},
      {0, false, false, ""},
      {1, false, true, "L"},
      {2, false, true, "LR"},
      {10, false, false, "....!....1"},
      {110, true, true, "L...!....1....!....2....!....3....!....4....!....5....!....6....!....7....!....8....!....9....!...10"
                        "....!....R"},  // the "1" of 11 before "R" turns into "."
      {100, true, true, "L...!....1....!....2....!....3....!....4....!....5....!....6....!....7....!....8....!....9....!....R"},
  };
  for (const auto& c : cases) EXPECT_EQ(ruler(c.width, c.long_numbers, c.margins), c.expected) << c.width;
}
