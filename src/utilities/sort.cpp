#include "utilities/sort.h"

#include <cstdint>
#include <utility>

#include "utilities/hoststrings.h"

namespace {

// Hoare partition around the middle element; the smaller side recurses and the
// larger one loops, so the stack stays logarithmic even on unlucky input.
template <typename T, typename Before>
void quicksort(std::vector<T>& a, std::int64_t lo, std::int64_t hi, Before before) {
  while (lo < hi) {
    T pivot = a[std::size_t(lo + (hi - lo + 1) / 2)];
    std::int64_t i = lo, j = hi;
    while (i <= j) {
      while (before(a[std::size_t(i)], pivot)) ++i;
      while (before(pivot, a[std::size_t(j)])) --j;
      if (i <= j) {
        std::swap(a[std::size_t(i)], a[std::size_t(j)]);
        ++i;
        --j;
      }
    }
    if (j - lo < hi - i) {
      if (j > lo) quicksort(a, lo, j, before);
      lo = i;
    } else {
      if (i < hi) quicksort(a, i, hi, before);
      hi = j;
    }
  }
}

}  // namespace

void sortstrings(std::vector<std::string>& items) {
  // Lower-case each string once rather than at every comparison.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(items.size());
  for (auto& s : items) keyed.emplace_back(strlowercase(s), std::move(s));
  quicksort(keyed, 0, std::int64_t(keyed.size()) - 1,
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
}

void sorttexts(std::vector<Text>& items) {
  quicksort(items, 0, std::int64_t(items.size()) - 1,
            [](const Text& a, const Text& b) { return textcompare(a, b) > 0; });
}
