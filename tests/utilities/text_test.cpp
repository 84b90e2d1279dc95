/*
 * Pins down order, equality and hash of Text, then its conversion to and from UTF-8 strings. A
 * Text is a row of bytes, read as UTF-8 with a Latin-1 fallback or directly as Latin-1 with
 * escapes. An escape is the byte 0x1B, four hex digits for one UTF-16 unit, and the byte 0x1D.
 */
#include "utilities/text.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "utilities/text_helpers.h"
#include "utilities/utf8.h"

TEST(TextOrder, CompareIsUnsignedWithPrefixFirst) {
  struct Case { Text a, b; int expected; };
  // The first differing byte decides before length does, so FF is greater than 01 01.
  const Case cases[] = {
      {T(""), T(""), 0},          {T("a"), T("a"), 0},       {T("a"), T("b"), -1},
      {T("b"), T("a"), 1},        {T("ab"), T("abc"), -1},   {T("abc"), T("ab"), 1},
      {T(""), T("a"), -1},        {B({0x7F}), B({0x80}), -1}, {B({0xFF}), B({0x01, 0x01}), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textcompare(c.a, c.b), c.expected) << S(c.a) << " vs " << S(c.b);
    // Hash sets rely on == and ordering on textcompare, so both must call the same pairs equal.
    EXPECT_EQ(c.a == c.b, c.expected == 0);
  }
}

TEST(TextOrder, EqualValuesHashEquallyAndCopiesAreIndependent) {
  Text a = T("hello");
  Text b = a;
  b.Elements[0] = 'j';
  EXPECT_EQ(S(a), "hello");
  EXPECT_EQ(texthash(a), texthash(T("hello")));
  std::unordered_set<Text> set{a, b, T("hello")};
  // b now reads "jello", while a and the new "hello" fall together, which leaves two entries.
  EXPECT_EQ(set.size(), 2u);
  // The count goes into the hash, so zero bytes of different lengths differ.
  EXPECT_NE(texthash(B({0})), texthash(B({0, 0})));
}

TEST(TextConversion, Utf8RoundTripAndLatin1Fallback) {
  EXPECT_EQ(S(stringtotext("Grüße €")), "Grüße €");
  EXPECT_EQ(texttostring(stringtotext("Grüße €")), "Grüße €");
  // 0xFC alone is not UTF-8: each byte is its Latin-1 character.
  EXPECT_EQ(texttostring(B({'G', 0xFC, 'n'})), "Gün");
  // The final 0xFF makes this invalid as UTF-8, and the fallback also resolves escapes: 20AC
  // becomes € and 0xFF becomes ÿ.
  EXPECT_EQ(texttostring(B({0x1B, '2', '0', 'A', 'C', 0x1D, 0xFF})), "€ÿ");
}

TEST(TextConversion, Latin1Escapes) {
  struct Case { const char* name; Text input; std::string expected; };
  // Malformed escapes pass through as they are. D83D and DE00 join into one character, while a
  // lone half becomes a zero character. Literals such as "\x1B" "20AC" are split because \x would
  // take the following hex digits too, and explicit lengths keep embedded zeros.
  const Case cases[] = {
      {"euro", B({0x1B, '2', '0', 'A', 'C', 0x1D}), "€"},
      {"lower-case digits", B({0x1B, '2', '0', 'a', 'c', 0x1D, 'x'}), "€x"},
      {"too short", B({0x1B, '2', '0', 'A', 'C'}), "\x1B" "20AC"},
      {"no GS", B({0x1B, '2', '0', 'A', 'C', 'x'}), "\x1B" "20ACx"},
      {"not hex", B({0x1B, '2', 'G', 'A', 'C', 0x1D}), "\x1B" "2GAC\x1D"},
      {"lone surrogate", B({0x1B, 'D', '8', '0', '0', 0x1D, 'a'}), std::string("\0a", 2)},
      {"surrogate pair", B({0x1B, 'D', '8', '3', 'D', 0x1D, 0x1B, 'D', 'E', '0', '0', 0x1D}), "😀"},
      {"plain bytes", B({'A', 0xE9, 0x00}), std::string("Aé\0", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(latin1tostring(c.input), c.expected) << c.name;
}

TEST(TextConversion, StringToLatin1) {
  // The flag decides about characters above U+00FF: true writes escapes, false puts a single 0x7F
  // in place of each.
  EXPECT_EQ(stringtolatin1("€", false), B({0x7F}));
  EXPECT_EQ(stringtolatin1("€", true), B({0x1B, '2', '0', 'A', 'C', 0x1D}));
  EXPECT_EQ(stringtolatin1("aé", true), B({'a', 0xE9}));
  // Above U+FFFF nothing is cut off: a surrogate pair of escapes that reads back whole.
  Text face = stringtolatin1("a😀b", true);
  EXPECT_EQ(face, B({'a', 0x1B, 'D', '8', '3', 'D', 0x1D, 0x1B, 'D', 'E', '0', '0', 0x1D, 'b'}));
  EXPECT_EQ(latin1tostring(face), "a😀b");
  EXPECT_EQ(stringtolatin1("😀", false), B({0x7F}));
}

TEST(TextConversion, Latin1RoundTripOverEveryPlane) {
  std::string all;
  // The values sit at the edges: FF and 100 where escapes begin, D7FF and E000 around the
  // surrogates, FFFF and 10000 where pairs begin. U+001B is followed by A and U+00FF, which form
  // no escape, so it survives as a plain byte.
  for (char32_t c : {U'\0', U'\x1B', U'A', U'\xFF', U'\x100', U'\xD7FF', U'\xE000', U'\xFFFD', U'\xFFFF',
                     U'\x10000', U'\x1F600', U'\x10FFFF'})
    utf8_append(all, c);
  EXPECT_EQ(latin1tostring(stringtolatin1(all, true)), all);
}
