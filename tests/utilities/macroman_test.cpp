#include "utilities/macroman.h"

#include <gtest/gtest.h>

// Every Mac OS Roman byte comes back from its character; text outside the
// character set is refused.
TEST(MacRoman, TheInverseOfTheReading) {
  std::vector<std::uint8_t> all(256);
  for (int b = 0; b < 256; ++b) all[std::size_t(b)] = std::uint8_t(b);
  std::vector<std::uint8_t> back;
  EXPECT_TRUE(stringtomacroman(macromantostring(all.data(), all.size()), back));
  EXPECT_EQ(back, all);

  EXPECT_TRUE(stringtomacroman("caf\u00E9 \u20AC", back));
  EXPECT_EQ(back, (std::vector<std::uint8_t>{'c', 'a', 'f', 0x8E, ' ', 0xDB}));
  EXPECT_FALSE(stringtomacroman("\u263A", back));
  EXPECT_FALSE(stringtomacroman("\u00B9", back));  // in Latin-1, not in Mac OS Roman
}
