// In-place quicksorts shared by the catalog and the listings (not stable).
#pragma once

#include <string>
#include <vector>

#include "utilities/text.h"

// Ascending by lower-case form.
void sortstrings(std::vector<std::string>& items);
// Descending textcompare order: the greater Text comes first.
void sorttexts(std::vector<Text>& items);
