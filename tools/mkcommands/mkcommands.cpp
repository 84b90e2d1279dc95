// mkcommands: writes the manual's tables of the monitor's command characters
// and of the coprocessor's commands from their rows.
//
//   mkcommands OUTPUT_DIR       writes OUTPUT_DIR/monitor.md and services.md (the blocks only)
//   mkcommands --update DOCS    puts the blocks into DOCS/monitor.md and DOCS/services.md
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "coprocessor/commands.h"
#include "mkcommands/doc_blocks.h"
#include "monitor/commands.h"

namespace {

using Blocks = std::map<std::string, std::string>;

// An empty cell becomes a single space: "a", "", "b" gives "| a | | b |". Cells are copied
// unescaped, so a pipe inside one must already carry its backslash.
std::string row(const std::vector<std::string>& cells) {
  std::string out = "|";
  for (const std::string& c : cells) out += c.empty() ? " |" : " " + c + " |";
  return out + "\n";
}

// Splits at each newline and keeps empty pieces: "a\nb" gives two, "a\n" gives "a" and "", and
// empty text gives one empty string. The result therefore has at least one element.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  for (size_t at = 0;;) {
    size_t nl = text.find('\n', at);
    out.emplace_back(text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
    if (nl == std::string_view::npos) return out;
    at = nl + 1;
  }
}

// The characters of a row as the manual names them: printable ones in one
// code span, then Return, space and Ctrl-letters.
std::string label(std::string_view characters) {
  std::vector<std::string> parts;
  std::string printable;
  // Ends the current code span. It runs before a named key is added, so the parts stay in the
  // order of the characters: "AB" then code 13 gives `A B`, Return.
  auto close = [&] {
    if (!printable.empty()) parts.push_back("`" + printable + "`");
    printable.clear();
  };
  for (char ch : characters) {
    // Where char is signed, bytes from 128 up would be negative and land among the control codes.
    const auto c = static_cast<unsigned char>(ch);
    if (c > ' ') {
      if (!printable.empty()) printable += ' ';
      // A bare pipe would end the table cell, even inside a code span.
      if (c == '|') printable += '\\';
      printable += static_cast<char>(c);
      continue;
    }
    close();
    // Return is tested first, since 13 + 64 would otherwise name it Ctrl-M; code 1 becomes Ctrl-A.
    if (c == 13) parts.push_back("Return");
    else if (c == ' ') parts.push_back("space");
    else parts.push_back(std::string("Ctrl-") + static_cast<char>(c + 64));
  }
  close();
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

Blocks monitor_blocks() {
  std::string t = row({"Command", "Syntax", "What it does"}) + "|---|---|---|\n";
  for (const cpu_MonitorCommand& command : cpu_MonitorCommands()) {
    const std::vector<std::string> syntax = lines(command.Syntax), help = lines(command.Help);
    // Syntax and help are paired line by line, and the shorter one is padded with empty cells.
    // Only the first row carries the label, so three help lines under one syntax line make three
    // rows.
    for (size_t i = 0; i < syntax.size() || i < help.size(); ++i)
      t += row({i == 0 ? label(command.Characters) : "", i < syntax.size() ? syntax[i] : "",
                i < help.size() ? help[i] : ""});
  }
  return {{"monitor-commands", t}};
}

std::string hex2(int v) {
  char b[8];
  // The mask limits the value to two digits, so 10 gives $0A and 256 gives $00.
  std::snprintf(b, sizeof b, "$%02X", v & 0xFF);
  return b;
}

Blocks services_blocks() {
  Blocks blocks;
  for (const cop_Group& group : cop_Groups()) {
    std::string t = row({"No.", "Name", "Inputs", "Does", "Results"}) + "|---|---|---|---|---|\n";
    for (const cop_Command& c : group.Rows) {
      if (c.Service) t += row({hex2(c.Number), c.Name, c.Inputs, c.Does, c.Results});
      else t += row({hex2(c.Number), c.Name, "", "reserved: Illegal Instruction", ""});
    }
    blocks[group.Key] = t;
  }
  return blocks;
}

// A file that cannot be opened yields an empty string, which main takes as a failed read.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) std::fprintf(stderr, "mkcommands: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// Writes the same marker lines that docs_ReplaceBlocks searches for. Each table ends in a newline,
// so the end marker starts its own line.
std::string only_blocks(const Blocks& blocks) {
  std::string out;
  for (const auto& [key, text] : blocks) out += "<!-- " + key + ":begin -->\n" + text + "<!-- " + key + ":end -->\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Both modes use the same tables; pages are handled in name order, and a failure on the second
  // leaves the first already written.
  const std::map<std::string, Blocks> pages = {{"monitor.md", monitor_blocks()}, {"services.md", services_blocks()}};
  if (argc == 3 && std::string(argv[1]) == "--update") {
    for (const auto& [name, blocks] : pages) {
      const std::string path = std::string(argv[2]) + "/" + name;
      const std::string page = read(path);
      if (page.empty()) {
        std::fprintf(stderr, "mkcommands: cannot read %s\n", path.c_str());
        return 1;
      }
      // Text outside the markers is kept, and a block whose markers the page lacks is skipped
      // without an error.
      if (!write(path, docs_ReplaceBlocks(page, blocks))) return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkcommands OUTPUT_DIR | mkcommands --update DOCS_DIR\n");
    return 2;
  }
  for (const auto& [name, blocks] : pages)
    if (!write(std::string(argv[1]) + "/" + name, only_blocks(blocks))) return 1;
  return 0;
}
