// The manual's generated and installed parts agree with the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "docs/sessions.h"
#include "mkcommands/doc_blocks.h"

namespace {

// The command goes through the shell, so quotes and redirections in it work. Reading goes on until
// fread returns 0, which keeps output longer than the buffer whole. A pipe that cannot be opened
// gives an empty string and the exit status is dropped, so callers have to judge the text itself.
std::string command_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  pclose(p);
  return out;
}

// Collects the first capture group of every match. The set sorts the names and merges repeats, so
// two texts can list the same options in a different order, or twice, and still compare equal.
std::set<std::string> long_options(const std::string& text, const std::regex& pattern) {
  std::set<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) out.insert((*it)[1]);
  return out;
}

// Puts the set on one line, so a mismatch prints both option lists whole.
std::string joined(const std::set<std::string>& s) {
  std::string out;
  for (const auto& x : s) out += " --" + x;
  return out;
}

TEST(DocsManual, InstructionTableIsTheOpcodeMaps) {
  std::string committed = docs_ReadFile(std::string(QV64_SOURCE_DIR) + "/docs/instructions.md");
  std::string generated = docs_ReadFile(QV64_GENERATED_INSTRUCTIONS);
  ASSERT_FALSE(generated.empty()) << QV64_GENERATED_INSTRUCTIONS;
  // Comparing inside EXPECT_TRUE keeps two whole files out of the failure message, which names the
  // copy to make instead.
  EXPECT_TRUE(committed == generated) << "docs/instructions.md differs from the opcode map: copy "
                                      << QV64_GENERATED_INSTRUCTIONS << " to docs/";
}

TEST(DocsManual, CommandTablesAreTheRows) {
  for (const char* page : {"monitor.md", "services.md"}) {
    const auto generated = docs_Blocks(docs_ReadFile(std::string(QV64_GENERATED_COMMANDS) + "/" + page));
    const auto committed = docs_Blocks(docs_ReadFile(std::string(QV64_SOURCE_DIR) + "/docs/" + page));
    ASSERT_FALSE(generated.empty()) << page;
    // The generated rows decide which keys are looked up; prose and other blocks on the committed
    // page are not compared.
    for (const auto& [key, text] : generated) {
      auto found = committed.find(key);
      ASSERT_NE(found, committed.end()) << "docs/" << page << " has no block " << key;
      EXPECT_TRUE(found->second == text) << "docs/" << page << ", block " << key
                                         << ", differs from the rows: run mkcommands --update docs";
    }
  }
}

TEST(DocsManual, ManPageListsTheOptionsOfHelp) {
  std::string help = command_output("'" QV64_BINARY "' --help");
  std::string page = docs_ReadFile(std::string(QV64_SOURCE_DIR) + "/docs/qv64.1");
  // Needs two blanks at the start of a line, so "  --batch" yields "batch", while an option named
  // in the middle of a sentence is passed over.
  auto in_help = long_options(help, std::regex(R"(^  --([a-z]+))", std::regex::multiline));
  // The page writes an option as \-\-name at the start of its .TP entry.
  auto in_page = long_options(page, std::regex(R"(^\.BI? \\-\\-([a-z]+))", std::regex::multiline));
  ASSERT_FALSE(in_help.empty()) << help;
  EXPECT_EQ(joined(in_page), joined(in_help)) << "the man page's options (left) and --help's (right)";
}

TEST(DocsManual, ManPageRendersWithoutWarnings) {
  std::string path = std::string(QV64_SOURCE_DIR) + "/docs/qv64.1";
  // With -z groff formats the page but prints none of it, so whatever arrives through 2>&1 is a
  // complaint.
  std::string warnings = command_output("groff -man -Tutf8 -ww -z '" + path + "' 2>&1");
  EXPECT_EQ(warnings, "");
  std::string text = command_output("MANWIDTH=80 man -l '" + path + "' 2>/dev/null");
  EXPECT_NE(text.find("--batch"), std::string::npos) << text;
}

}  // namespace
