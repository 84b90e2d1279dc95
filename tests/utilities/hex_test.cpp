/*
 * Tables of inputs drive the fixed-width and minimal hex formatters and the parsers that read
 * their output back. Parser rows go through both the string and the Text entry points, so the two
 * families must agree. A last loop sends formatted values back through the parsers, including both
 * ends of the signed 64-bit range.
 */
#include "utilities/hex.h"

#include <gtest/gtest.h>

#include "utilities/text_helpers.h"

TEST(HexFormat, WidthsKeepLowBitsAndLeadingZeros) {
  struct Case { Text (*format)(std::int64_t); std::int64_t value; const char* expected; };
  const Case cases[] = {
      {hexmin, 0, "0"},          {hexmin, -1, "FFFFFFFFFFFFFFFF"}, {hexmin, 0xABC, "ABC"},
      {hexmin, INT64_MIN, "8000000000000000"},
      {hex2, 0x1FF, "FF"},       {hex2, 5, "05"},
      {hex4, 0x12345, "2345"},   {hex4, -1, "FFFF"},
      {hex6, 0xABCDEF12, "CDEF12"},
      {hex8, 0x123456789, "23456789"},
      {hex10, 0x123456789AB, "23456789AB"},
      {hex16, 0xFE, "00000000000000FE"}, {hex16, -2, "FFFFFFFFFFFFFFFE"},
  };
  // S only views the Text returned by format; that temporary lives until the end of the full
  // expression, so the comparison still reads live bytes.
  for (const auto& c : cases) EXPECT_EQ(S(c.format(c.value)), c.expected) << c.expected;
  EXPECT_EQ(hexstringmin(0x1F), "1F");
  EXPECT_EQ(hexstring2(0xA), "0A");
  EXPECT_EQ(hexstring4(0xBEEF), "BEEF");
  EXPECT_EQ(hexstring8(-1), "FFFFFFFF");
  EXPECT_EQ(hexstring16(1), "0000000000000001");
}

TEST(HexParse, StopsAtTheFirstNonDigitAndWraps) {
  struct Case { const char* text; std::int64_t expected; bool is_hex; };
  // Digits accumulate modulo 2^64: in the 17-digit row the leading 1 is shifted out, and sixteen
  // Fs read as -1.
  const Case cases[] = {
      {"", 0, false},          {"ff", 255, true},        {"1G", 1, false},      {"G1", 0, false},
      {"00aB", 0xAB, true},    {"12 34", 0x12, false},   {"-1", 0, false},
      {"FFFFFFFFFFFFFFFF", -1, true}, {"123456789ABCDEF01", 0x23456789ABCDEF01, true},
      // Non-ASCII letters end the number: "Á" must not read as the digit A.
      {"1\xC3\x81", 1, false},  {"\xC3\x81", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hexvalue(c.text), c.expected) << c.text;
    EXPECT_EQ(texthexvalue(T(c.text)), c.expected) << c.text;
    // The whole string must consist of digits, with at least one present: "1G" has the value 1 but
    // is not hex.
    EXPECT_EQ(ishex(c.text), c.is_hex) << c.text;
    EXPECT_EQ(textishex(T(c.text)), c.is_hex) << c.text;
  }
}

TEST(HexParse, FormatAndParseRoundTrip) {
  for (std::int64_t v : {std::int64_t(0), std::int64_t(1), std::int64_t(0x7FFF), INT64_MAX, INT64_MIN, std::int64_t(-42)}) {
    EXPECT_EQ(texthexvalue(hexmin(v)), v);
    EXPECT_EQ(hexvalue(hexstring16(v)), v);
  }
}
