// The editor grammar colours the directives the assembler has, no more and
// no fewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sourceasm/sasm_program.h"

namespace {

TEST(EditorGrammar, NamesTheAssemblersDirectives) {
  std::ifstream in(QV64_SOURCE_DIR "/editors/qv64-asm.tmLanguage.json");
  ASSERT_TRUE(in.good());
  std::stringstream all;
  all << in.rdbuf();
  // The directive alternative of the statement pattern, "(?i:(ALIGN|DC|...))":
  // the longest list of upper-case words there (the other one is EQU|SET|MACRO).
  const std::string text = all.str();
  const std::regex list(R"(\(\?i:\(((?:[A-Z]+\|)+[A-Z]+)\)\))");
  std::string longest;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), list); it != std::sregex_iterator(); ++it)
    if ((*it)[1].length() > static_cast<long>(longest.size())) longest = (*it)[1].str();
  ASSERT_FALSE(longest.empty()) << "no directive list";
  std::vector<std::string> listed;
  std::stringstream names(longest);
  for (std::string n; std::getline(names, n, '|');) listed.push_back(n);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, sasm_DirectiveNames());
}

}  // namespace
