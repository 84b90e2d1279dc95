/*
 * Sorts strings upwards ignoring case and Text values downwards by their bytes, both in place.
 * Small lists fix the order, and 20,000-item lists cover duplicates, ascending, descending and
 * constant input.
 */
#include "utilities/sort.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "utilities/hex.h"
#include "utilities/random.h"
#include "utilities/text_helpers.h"

TEST(Sort, StringsAscendingIgnoringCase) {
  std::vector<std::string> items{"beta", "Alpha", "gamma"};
  sortstrings(items);
  EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  std::vector<std::string> umlauts{"Zebra", "äpfel", "Apfel", "b"};
  sortstrings(umlauts);
  // Case is ignored, but there is no dictionary order: ä sorts by its code, after Z.
  EXPECT_EQ(umlauts, (std::vector<std::string>{"Apfel", "b", "Zebra", "äpfel"}));
  std::vector<std::string> empty;
  sortstrings(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(Sort, TextsDescending) {
  std::vector<Text> items{T("b"), T("a"), T("ab")};
  sorttexts(items);
  EXPECT_EQ(items, (std::vector<Text>{T("b"), T("ab"), T("a")}));
}

TEST(Sort, LargeInputsOfEveryShape) {
  // The fixed seed gives the same duplicates on each run.
  hostrandomseed(7);
  std::vector<std::vector<Text>> inputs(4);
  for (int i = 0; i < 20000; ++i) {
    inputs[0].push_back(hex8(hostrandom() % 1000));  // many duplicates
    inputs[1].push_back(hex8(i));                    // ascending
    inputs[2].push_back(hex8(20000 - i));            // descending
    inputs[3].push_back(T("same"));
  }
  for (auto& items : inputs) {
    auto expected = items;
    // std::sort serves as the reference. Texts that compare equal have identical bytes, so an
    // unstable order among them cannot show.
    std::sort(expected.begin(), expected.end(), [](const Text& a, const Text& b) { return textcompare(a, b) > 0; });
    sorttexts(items);
    EXPECT_EQ(items, expected);
  }
}
