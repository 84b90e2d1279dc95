// The layering of docs/architecture.md, checked against the sources: every
// file belongs to a unit of the table there, and includes only headers of its
// own unit and of the units the table lets it include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = QV64_SOURCE_DIR;

struct Unit {
  std::vector<std::string> Prefixes;  // paths relative to src/ that belong to it
  std::set<std::string> MayInclude;
};

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) {
    const size_t first = part.find_first_not_of(" `");
    const size_t last = part.find_last_not_of(" `");
    if (first != std::string::npos) parts.push_back(part.substr(first, last - first + 1));
  }
  return parts;
}

// The table between the include-graph markers: | Unit | Files | May include |.
std::map<std::string, Unit> read_graph(const fs::path& document) {
  std::ifstream in(document);
  std::map<std::string, Unit> units;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("include-graph:begin") != std::string::npos) inside = true;
    if (line.find("include-graph:end") != std::string::npos) break;
    if (!inside || line.rfind("| ", 0) != 0 || line.rfind("| Unit", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    if (cells.size() < 3) continue;
    const std::string name = split(cells[0], ',').at(0);
    units[name].Prefixes = split(cells[1], ',');
    for (const std::string& other : split(cells[2], ',')) units[name].MayInclude.insert(other);
  }
  return units;
}

// The unit with the longest prefix of a path relative to src/; "" when none.
std::string unit_of(const std::map<std::string, Unit>& units, const std::string& path) {
  std::string best;
  size_t best_length = 0;
  for (const auto& [name, unit] : units)
    for (const std::string& prefix : unit.Prefixes)
      if (path.rfind(prefix, 0) == 0 && prefix.size() > best_length) {
        best = name;
        best_length = prefix.size();
      }
  return best;
}

struct Include {
  std::string File;    // relative to src/
  std::string Header;  // as written
};

std::vector<Include> project_includes() {
  static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string file = fs::relative(entry.path(), kRoot / "src").generic_string();
    std::ifstream in(entry.path());
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, include_line)) found.push_back({file, m[1]});
  }
  return found;
}

TEST(IncludeGraph, TheDocumentNamesEveryUnitItAllows) {
  const auto units = read_graph(kRoot / "docs/architecture.md");
  ASSERT_GE(units.size(), 10u) << "no include graph in docs/architecture.md";
  for (const auto& [name, unit] : units) {
    EXPECT_FALSE(unit.Prefixes.empty()) << name;
    for (const std::string& other : unit.MayInclude) EXPECT_TRUE(units.contains(other)) << name << " -> " << other;
  }
}

TEST(IncludeGraph, EveryUnitIsAFolder) {
  // A file-level unit would hide a file that sits in another unit's folder.
  for (const auto& [name, unit] : read_graph(kRoot / "docs/architecture.md")) {
    for (const std::string& prefix : unit.Prefixes) {
      EXPECT_TRUE(prefix.ends_with('/')) << name << ": " << prefix;
      EXPECT_TRUE(fs::is_directory(kRoot / "src" / prefix)) << name << ": " << prefix;
    }
  }
}

// True when name reaches itself through what the units may include.
bool in_cycle(const std::map<std::string, Unit>& units, const std::string& name, std::vector<std::string>& path) {
  for (const std::string& other : units.at(name).MayInclude) {
    if (!units.contains(other)) continue;
    if (std::find(path.begin(), path.end(), other) != path.end()) {
      path.push_back(other);
      return true;
    }
    path.push_back(other);
    if (in_cycle(units, other, path)) return true;
    path.pop_back();
  }
  return false;
}

TEST(IncludeGraph, NoUnitReachesBackUpToItself) {
  const auto units = read_graph(kRoot / "docs/architecture.md");
  for (const auto& [name, unit] : units) {
    std::vector<std::string> path{name};
    if (!in_cycle(units, name, path)) continue;
    std::string shown;
    for (const std::string& step : path) shown += (shown.empty() ? "" : " -> ") + step;
    ADD_FAILURE() << "the units form a loop: " << shown;
  }
}

TEST(IncludeGraph, EverySourceFileIncludesOnlyWhatItsUnitMay) {
  const auto units = read_graph(kRoot / "docs/architecture.md");
  const auto includes = project_includes();
  ASSERT_FALSE(includes.empty());
  for (const Include& include : includes) {
    const std::string from = unit_of(units, include.File);
    ASSERT_NE(from, "") << include.File << " belongs to no unit of docs/architecture.md";
    // Headers of the system are written from src/; anything else is not ours.
    if (!fs::exists(kRoot / "src" / include.Header)) {
      ADD_FAILURE() << include.File << " includes \"" << include.Header << "\", which is not under src/";
      continue;
    }
    const std::string to = unit_of(units, include.Header);
    if (to == from) continue;
    EXPECT_TRUE(units.at(from).MayInclude.contains(to))
        << include.File << " (" << from << ") includes " << include.Header << " (" << to << ")";
  }
}

}  // namespace
