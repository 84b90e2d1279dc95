// Every monitor session in the manual is replayed and must show what the
// manual shows, so the manual cannot drift from the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "docs/sessions.h"

namespace {

std::string work_folder(int run) {
  const char* base = std::getenv("QV64_TEST_TMP");
  return std::string(base ? base : "/tmp") + "/docs_" + std::to_string(run);
}

std::string block_name(const docs_Session& s) { return s.File + ":" + std::to_string(s.Line); }

TEST(DocsSessions, EveryBlockShowsWhatQv64Prints) {
  auto sessions = docs_FindSessions(QV64_SOURCE_DIR);
  ASSERT_FALSE(sessions.empty()) << "no qv64-session blocks found";
  std::string earlier, file;  // the input of the fresh block and those continuing it
  int run = 0;
  for (const auto& s : sessions) {
    // A pending block is not run, so it neither starts nor breaks a chain.
    if (s.Pending) continue;
    if (s.File != file || !s.Continued) earlier.clear();
    file = s.File;
    std::string input = docs_Input(s.Shown);
    std::string expected = docs_Normalise(docs_Echoed(s.Shown));
    while (expected.size() > 1 && expected.substr(expected.size() - 2) == "\n\n") expected.pop_back();
    bool banner = expected.rfind("qv64 ", 0) == 0;
    std::string work = work_folder(run++);
    std::string actual = docs_Normalise(docs_Replay(earlier, input, banner, work));
    EXPECT_EQ(actual, expected) << block_name(s) << ": the block differs from qv64's transcript (work folder "
                                << work << "; build/release/tests/docs/docs_sessions " << s.File
                                << " writes the real one)";
    earlier += input;
  }
}

// Blocks of features that have not landed are listed, so they are not forgotten.
TEST(DocsSessions, PendingBlocks) {
  std::string pending;
  for (const auto& s : docs_FindSessions(QV64_SOURCE_DIR))
    if (s.Pending) pending += " " + block_name(s);
  if (!pending.empty()) GTEST_SKIP() << "not run until their features land:" << pending;
}

TEST(DocsSessions, TypedLinesAndControlKeys) {
  const struct {
    const char* shown;
    const char* input;
    const char* echoed;
  } cases[] = {
      {":1000.100F\n0000001000: FF\n", "1000.100F\n", ":1000.100F\n0000001000: FF\n"},
      {":[Ctrl-E]\n\nR0=0\n", "\x05\n", ":E\n\nR0=0\n"},
      {":41<1000.1FFF[Ctrl-S]\n", "41<1000.1FFF\x13\n", ":41<1000.1FFFS\n"},
      // In assembler mode the prompt is "!"; a lone "!" is the empty line that ends it.
      {":!\n!NOP\n0000001000: 00   NOP\n!\n", "!\nNOP\n\n", ":!\n!NOP\n0000001000: 00   NOP\n!\n"},
      // Keys typed into a dialog reach the input but not the transcript.
      {":1000.1001W\n[keys] a[Ctrl-H]b.obj\nWrite 00001000.00001001: b.obj\n", "1000.1001W\na\x08" "b.obj\n",
       ":1000.1001W\nWrite 00001000.00001001: b.obj\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(docs_Input(c.shown), c.input) << c.shown;
    EXPECT_EQ(docs_Echoed(c.shown), c.echoed) << c.shown;
    EXPECT_EQ(docs_RestoreKeys(c.echoed, c.shown), c.shown) << c.shown;
  }
}

}  // namespace
