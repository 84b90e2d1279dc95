/*
 * Finds the session blocks in the Markdown files, turns their text into keyboard input, runs qv64
 * on it and cuts the transcript down to what a block should show. A block's text passes through
 * docs_Input into docs_Replay, which calls docs_RunBatch and docs_Trim; docs_Normalise and
 * docs_Echoed then make the two sides comparable, and docs_RestoreKeys turns a transcript back
 * into block text. No state is kept in memory between calls. The work folder is emptied at the
 * start of each run, so runs that share one must follow each other.
 */
#include "docs/sessions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A final line without "\n" still counts, and a closing "\n" adds no empty line: "a\n" gives one
// line, "a\n\n" gives two. The line counts in docs_Replay rest on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

bool typed(const std::string& line) { return !line.empty() && (line[0] == ':' || line[0] == '!'); }

// Keys typed into a dialog: the transcript does not show them.
constexpr std::string_view kKeys = "[keys] ";
bool dialog_keys(const std::string& line) { return line.rfind(kKeys, 0) == 0; }

// Appends the blocks in file order, which the replay of continued blocks depends on. The name
// stored is the one passed in, not the path that was opened.
void find_in(const fs::path& file, const std::string& name, std::vector<docs_Session>& out) {
  std::vector<std::string> lines = lines_of(docs_ReadFile(file.string()));
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& fence = lines[k];
    if (fence.rfind("```qv64-session", 0) != 0) continue;
    docs_Session s;
    s.File = name;
    s.Line = static_cast<int>(k + 1);
    // The opening mark is 15 characters long, three backquotes and "qv64-session", so the words
    // start right after it. Words other than the two below are ignored.
    std::istringstream words(fence.substr(15));
    for (std::string w; words >> w;) {
      if (w == "continued") s.Continued = true;
      if (w == "pending") s.Pending = true;
    }
    // Leaves k on the closing fence, and the outer loop's ++k then steps past it. A block without
    // a closing fence runs to the end of the file.
    for (++k; k < lines.size() && lines[k].rfind("```", 0) != 0; ++k) s.Shown += lines[k] + "\n";
    out.push_back(s);
  }
}

}  // namespace

std::string docs_ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<docs_Session> docs_FindSessions(const std::string& sourceDir) {
  std::vector<docs_Session> out;
  fs::path root(sourceDir);
  find_in(root / "README.md", "README.md", out);
  std::vector<fs::path> docs;
  for (const auto& e : fs::directory_iterator(root / "docs"))
    if (e.path().extension() == ".md") docs.push_back(e.path());
  // Directory iteration has no defined order; sorting makes the sequence of blocks the same on
  // every machine.
  std::sort(docs.begin(), docs.end());
  for (const auto& p : docs) find_in(p, "docs/" + p.filename().string(), out);
  return out;
}

std::string docs_Input(const std::string& shown) {
  static const std::regex control(R"(\[Ctrl-([A-Z@\[\\\]^_])\])");
  std::string input;
  for (const std::string& line : lines_of(shown)) {
    std::string text;
    // Only the prompt character is cut off, so a lone ":" or "!" becomes an empty line, that is, a
    // bare Return.
    if (typed(line)) {
      text = line.substr(1);
    } else if (dialog_keys(line)) {
      text = line.substr(kKeys.size());
    } else {
      continue;
    }
    std::string bytes;
    std::sregex_iterator it(text.begin(), text.end(), control), end;
    size_t at = 0;
    for (; it != end; ++it) {
      bytes += text.substr(at, it->position() - at);
      // A control code is the letter's ASCII code less 64: "E" is 69 and gives 5, "H" is 72 and
      // gives 8, "@" gives 0.
      bytes += static_cast<char>((*it)[1].str()[0] - 64);
      at = it->position() + it->length();
    }
    input += bytes + text.substr(at) + "\n";
  }
  return input;
}

// The replacement runs on printed lines as well as typed ones, so "[Ctrl-S]" anywhere in a block
// turns into "S".
std::string docs_Echoed(const std::string& shown) {
  static const std::regex control(R"(\[Ctrl-([A-Z@\[\\\]^_])\])");
  std::string out;
  for (const auto& line : lines_of(shown))
    if (!dialog_keys(line)) out += std::regex_replace(line, control, "$1") + "\n";
  return out;
}

// The instruction count is captured and put back, so a program that runs a different number of
// instructions still shows up as a difference; only the rate, the time and the version are masked.
std::string docs_Normalise(const std::string& transcript) {
  static const std::regex rate(R"([0-9.]+,[0-9] MIPS, ([0-9.]+) instructions, [0-9.]+ ms\.)");
  static const std::regex version(R"(qv64 [0-9]+\.[0-9]+\.[0-9]+)");
  std::string t = std::regex_replace(transcript, rate, "<rate> MIPS, $1 instructions, <ms> ms.");
  return std::regex_replace(t, version, "qv64 <version>");
}

std::string docs_RunBatch(const std::string& input, const std::string& work) {
  fs::path dir(work);
  // Everything under work is deleted, so it must be a folder of its own. Without this, copy_file
  // below would throw on samples left by an earlier run.
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "library");
  fs::path samples = fs::path(QV64_RESOURCES) / "ZolBasicLibrary";
  for (const auto& e : fs::directory_iterator(samples))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir / "library" / e.path().filename());
  {
    // The enclosing braces close the stream, so the input is fully on disk before the shell
    // command reads it.
    std::ofstream in(dir / "input", std::ios::binary);
    // The session ends with "q" rather than at the end of the input, so its
    // last lines do not depend on when the end of the input is noticed.
    in << input << "q\n";
  }
  // Library, data, state, log and printer output all point into the work folder, which keeps the
  // user's own files out of the run. The time limit makes a hanging session end with a failure
  // status.
  std::string command = "cd '" + dir.string() + "/library' && XDG_DATA_HOME='" + dir.string() +
                        "/data' XDG_STATE_HOME='" + dir.string() + "/state' timeout 60 '" QV64_BINARY
                        "' --batch --resources '" QV64_RESOURCES "' --library '" + dir.string() +
                        "/library' --log '" + dir.string() + "/log' --printer '" + dir.string() +
                        "/printer.txt' < '" + dir.string() + "/input' > '" + dir.string() + "/output' 2> '" +
                        dir.string() + "/errors'";
  // The failure text is returned like a transcript, so the caller's comparison shows it together
  // with the folder to look in.
  if (std::system(command.c_str()) != 0) return "(qv64 failed; see " + dir.string() + "/errors and /log)\n";
  return docs_ReadFile((dir / "output").string());
}

std::string docs_Trim(const std::string& transcript, bool keepBanner) {
  std::vector<std::string> lines = lines_of(transcript);
  if (!keepBanner && !lines.empty() && lines.front().rfind("qv64 ", 0) == 0) lines.erase(lines.begin());
  // The run ends with the line "q" that docs_RunBatch typed after the block.
  for (size_t k = lines.size(); k-- > 0;) {
    // Searching from the end removes the last such line and all after it; an earlier one belongs
    // to the block and stays.
    if (lines[k] == ":q" || lines[k] == "!q") {
      lines.resize(k);
      break;
    }
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Example: if the earlier input alone prints 5 lines and both inputs together print 9, the block's
// part starts at the sixth line. The banner is counted in both runs, since dropping it from one
// would shift the cut by a line.
std::string docs_Replay(const std::string& earlierInput, const std::string& input, bool keepBanner,
                        const std::string& work) {
  std::string all = docs_RunBatch(earlierInput + input, work);
  if (earlierInput.empty()) return docs_Trim(all, keepBanner);
  // The earlier blocks print the same lines in both runs (up to their run
  // statistics' figures): skip as many lines as they take alone.
  size_t skip = lines_of(docs_Trim(docs_RunBatch(earlierInput, work + "_before"), true)).size();
  std::vector<std::string> lines = lines_of(all);
  // docs_Trim removed the blank lines at the end of the earlier run, so they are missing from skip
  // and are stepped over next. The limit covers a joint run that came out shorter.
  size_t k = std::min(skip, lines.size());
  while (k < lines.size() && lines[k].empty()) ++k;
  std::string rest;
  for (; k < lines.size(); ++k) rest += lines[k] + "\n";
  return docs_Trim(rest, true);
}

std::string docs_RestoreKeys(const std::string& transcript, const std::string& shown) {
  // Each typed line with the dialog keys that follow it in the block.
  std::vector<std::pair<std::string, std::string>> typedLines;
  for (const auto& l : lines_of(shown)) {
    if (typed(l)) typedLines.push_back({l, ""});
    if (dialog_keys(l) && !typedLines.empty()) typedLines.back().second += l + "\n";
  }
  size_t next = 0;
  std::string out;
  for (const auto& l : lines_of(transcript)) {
    // Typed lines are matched strictly in order. docs_Echoed ends its result with "\n", hence the
    // one added to l. For a block line ":[Ctrl-E]" the transcript's ":E" matches and is written
    // back in the block's form; a line that differs is copied as it is, and the same block line
    // keeps waiting.
    if (next < typedLines.size() && typed(l) && l + "\n" == docs_Echoed(typedLines[next].first)) {
      out += typedLines[next].first + "\n" + typedLines[next].second;
      ++next;
    } else {
      out += l + "\n";
    }
  }
  return out;
}
