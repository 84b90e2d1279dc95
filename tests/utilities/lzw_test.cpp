#include "utilities/lzw.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string str(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }
}  // namespace

TEST(Unpackbits, CutsMostSignificantBitFirstAndDropsLeftovers) {
  struct Case { std::vector<std::uint8_t> bytes; int width; std::vector<std::uint32_t> codes; };
  const Case cases[] = {
      {{0xA5}, 1, {1, 0, 1, 0, 0, 1, 0, 1}},
      {{0xA5}, 3, {5, 1}},                       // 101 001, "01" dropped
      {{0x12, 0x34, 0x56}, 12, {0x123, 0x456}},
      {{0x12, 0x34, 0x56}, 9, {0x024, 0x0D1}},   // 000100100 011010001, "010110" dropped
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 32, {0xFFFFFFFF}},
      {{0xAB}, 0, {}},
      {{0xAB}, 33, {}},
      {{}, 8, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unpackbits(c.bytes, c.width), c.codes) << "width " << c.width;
}

TEST(Lzwdecode, DecodesKnownAndNextFreeCodes) {
  EXPECT_EQ(str(lzwdecode({65, 66, 256, 258})), "ABABABA");
  EXPECT_EQ(str(lzwdecode({65})), "A");
  EXPECT_EQ(str(lzwdecode({0x141})), "A");  // the first code keeps its low 8 bits
  EXPECT_TRUE(lzwdecode({}).empty());
  // "TOBEORNOTTOBEORTOBEORNOT" as classic 8-bit LZW codes.
  EXPECT_EQ(str(lzwdecode({84, 79, 66, 69, 79, 82, 78, 79, 84, 256, 258, 260, 265, 259, 261, 263})),
            "TOBEORNOTTOBEORTOBEORNOT");
}

TEST(Lzwdecode, BadCodeGivesEmptyResult) {
  EXPECT_TRUE(lzwdecode({65, 300}).empty());
  EXPECT_TRUE(lzwdecode({65, 66, 258}).empty());  // 257 is the next free code here
}

TEST(Lzwdecode, LongRunsStayLinear) {
  // Each code repeats the previous entry plus one byte: the output grows quadratically
  // while the dictionary must not.
  std::vector<std::uint32_t> codes{'x'};
  for (std::uint32_t k = 256; k < 256 + 2000; ++k) codes.push_back(k);
  auto out = lzwdecode(codes);
  EXPECT_EQ(out.size(), 2001u * 2002u / 2u);  // 1 + 2 + ... + 2001
  EXPECT_EQ(str(out).find_first_not_of('x'), std::string::npos);
}
