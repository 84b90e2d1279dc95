/*
 * Compares number formatters with exact expected strings: integers, shortest doubles, doubles with
 * a chosen number of decimals, and byte sizes. The decimal sign is a comma and thousands are
 * grouped with dots. Width is a minimum reached by filling on the left, and extreme widths or
 * decimal counts are capped.
 */
#include "utilities/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DecimalText, GroupingSignAndFill) {
  struct Case { std::int64_t value, fill, width; bool grouping; const char* expected; };
  // Fill goes in front of the sign, so -5 with fill 48 ('0') and width 4 gives 00-5. A fill of -1
  // adds nothing, whatever the width. INT64_MIN is here because its magnitude does not fit into a
  // signed 64-bit integer.
  const Case cases[] = {
      {1234567, 32, 1, true, "1.234.567"},  {123, 32, 1, true, "123"},     {1234, 32, 1, false, "1234"},
      {-1234, 32, 8, true, "  -1.234"},     {-5, 48, 4, false, "00-5"},    {42, -1, 10, false, "42"},
      {0, 42, 3, false, "**0"},             {123456, 32, 0, true, "123.456"},
      {INT64_MIN, 32, 1, true, "-9.223.372.036.854.775.808"},
      {7, 0x20AC, 3, false, "€€7"},  // the fill is a character code
  };
  for (const auto& c : cases) EXPECT_EQ(decimaltext(c.value, c.fill, c.width, c.grouping), c.expected) << c.expected;
  EXPECT_EQ(decimaltext(1, 32, 1'000'000, false).size(), 32768u);  // fill stops at 32767
}

// The exponent rule: plain notation for 1e-4 <= |x| < 1e16, exponent notation
// outside, shortest digits that read back exactly.
TEST(DoubleText, ShortestRoundTripWithDecimalComma) {
  struct Case { double value; const char* expected; };
  // 9999999999999998 is the largest double below 1e16, so these two rows sit on either side of the
  // switch to exponent notation. Negative zero keeps its sign, and 0.30000000000000004 needs all
  // 17 digits because fewer would read back as a different double.
  const Case cases[] = {
      {1.0, "1"},          {-0.0, "-0"},             {0.0, "0"},              {0.1, "0,1"},
      {1.5, "1,5"},        {-2.25, "-2,25"},         {1e16, "1e+16"},         {1.5e-05, "1,5e-05"},
      {1e-4, "0,0001"},    {9.9e-5, "9,9e-05"},      {1e15, "1000000000000000"},
      {9999999999999998.0, "9999999999999998"},      {123456.789, "123456,789"},
      {1.7976931348623157e308, "1,7976931348623157e+308"}, {5e-324, "5e-324"},
      {0.30000000000000004, "0,30000000000000004"}, {100.0, "100"},       {1e100, "1e+100"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(doubletext(c.value), c.expected) << c.expected;
}

TEST(NumberText, DigitsFractionsAndFill) {
  struct Case { std::int64_t fill, width, decimals; bool grouping; double value; const char* expected; };
  // Positive decimals are an exact count, so 2.0 with 1 gives 2,0. Negative ones are an upper
  // limit with trailing zeros dropped: with -2, 64.0 gives 64 and 0.0625 gives 0,06. Grouping
  // touches only the integer part. Infinity ignores the width: -inf stays four characters at width
  // 6.
  const Case cases[] = {
      {32, 1, -2, true, 64.0, "64"},
      {32, 1, -2, true, 1.5, "1,5"},
      {32, 1, -2, true, 0.0625, "0,06"},
      {32, 1, -2, true, 1234567.0, "1.234.567"},
      {32, 1, 1, true, 2.0, "2,0"},
      {48, 5, 2, false, -3.5, "000-3,50"},
      {32, 1, 1, false, 2.99, "2,9"},                       // cut, not rounded
      {32, 1, 3, false, 1.5e-05, "0,000"},
      {32, 1, 7, false, 1.5e-05, "0,0000150"},
      {32, 1, 0, true, 1e16, "10.000.000.000.000.000"},
      {32, 1, 2, true, 1.25e20, "125.000.000.000.000.000.000,00"},
      {32, 1, -3, false, 1.2345e17, "123450000000000000"},
      {32, 1, -5, false, 1.234567891234e17, "123456789123400000"},
      {32, 6, -2, false, -0.5, "    -0,5"},
      {32, 1, 2, false, std::numeric_limits<double>::infinity(), "inf"},
      {32, 1, 2, false, std::nan(""), "nan"},
      {32, 6, 2, false, -std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numbertext(c.fill, c.width, c.decimals, c.grouping, c.value), c.expected) << c.expected;
  // Wild decimals are capped instead of asking for gigabytes.
  EXPECT_EQ(numbertext(32, 1, INT64_MIN, false, 1.5), "1,5");
  // The 2 counts the "1," in front of the decimals, which stop at 32767.
  EXPECT_EQ(numbertext(32, 1, INT64_MAX, false, 1.5).size(), 2u + 32767u);
}

TEST(SizeText, UnitsAtTheirBoundaries) {
  struct Case { std::int64_t bytes; const char* expected; };
  // Sizes are cut to whole units, not rounded: 0xFFFFF is one byte short of 1 MB and shows 1023
  // KB. The unit "B " carries a trailing blank, which makes it as wide as KB or MB.
  const Case cases[] = {
      {0, "0 B "},         {1023, "1023 B "},      {1024, "1 KB"},          {0xFFFFF, "1023 KB"},
      {1048576, "1 MB"},   {0x3FFFFFFF, "1023 MB"}, {0x40000000, "1 GB"},   {0xFFFFFFFFFF, "1023 GB"},
      {0x10000000000, "1 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(sizetext(c.bytes), c.expected) << c.bytes;
}
