// docs_sessions FILE...: fills the qv64-session blocks of the manual's
// Markdown files with what qv64 really prints for their typed lines, so a
// writer types the lines and never the output. Pending blocks are left as
// they are. The test then keeps the files honest.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docs/sessions.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: docs_sessions FILE.md...\n");
    return 2;
  }
  std::string work = (std::filesystem::temp_directory_path() / "qv64_docs_sessions").string();
  for (int a = 1; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "docs_sessions: cannot read %s\n", argv[a]);
      return 1;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string out, earlier;
    for (size_t k = 0; k < lines.size(); ++k) {
      out += lines[k] + "\n";
      if (lines[k].rfind("```qv64-session", 0) != 0) continue;
      bool continued = lines[k].find(" continued") != std::string::npos;
      bool pending = lines[k].find(" pending") != std::string::npos;
      std::string shown;
      size_t end = k + 1;
      for (; end < lines.size() && lines[end].rfind("```", 0) != 0; ++end) shown += lines[end] + "\n";
      if (pending) {
        out += shown;
      } else {
        if (!continued) earlier.clear();
        std::string input = docs_Input(shown);
        bool banner = shown.rfind("qv64 ", 0) == 0;
        std::string filled = docs_RestoreKeys(docs_Replay(earlier, input, banner, work), shown);
        // A run that lost or added a typed line (an earlier block printed
        // differently this time) would teach the wrong input: keep the block.
        if (docs_Input(filled) != input) {
          std::fprintf(stderr, "docs_sessions: %s:%zu: the run's typed lines differ; block left as it was\n", argv[a],
                       k + 1);
          filled = shown;
        }
        out += filled;
        earlier += input;
      }
      k = end - 1;
    }
    std::ofstream(argv[a], std::ios::binary) << out;
  }
  return 0;
}
