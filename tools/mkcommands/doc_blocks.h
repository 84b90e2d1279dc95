// The generated parts of a Markdown page: each lies between the lines
// "<!-- KEY:begin -->" and "<!-- KEY:end -->" and is written by a tool, so
// that the page cannot say what the program does not.
#pragma once

#include <map>
#include <string>

// The blocks of a page by key, each the text between its two marker lines.
inline std::map<std::string, std::string> docs_Blocks(const std::string& page) {
  std::map<std::string, std::string> blocks;
  const std::string open = "<!-- ", begin = ":begin -->\n";
  for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const size_t key_end = page.find(begin, at);
    if (key_end == std::string::npos || page.find('\n', at) < key_end) continue;
    const std::string key = page.substr(at + open.size(), key_end - at - open.size());
    const size_t body = key_end + begin.size();
    const size_t end = page.find(open + key + ":end -->", body);
    if (end == std::string::npos) continue;
    blocks[key] = page.substr(body, end - body);
  }
  return blocks;
}

// The page with each of its blocks that blocks holds replaced.
inline std::string docs_ReplaceBlocks(std::string page, const std::map<std::string, std::string>& blocks) {
  for (const auto& [key, text] : blocks) {
    const std::string begin = "<!-- " + key + ":begin -->\n", end = "<!-- " + key + ":end -->";
    const size_t b = page.find(begin);
    if (b == std::string::npos) continue;
    const size_t e = page.find(end, b + begin.size());
    if (e == std::string::npos) continue;
    page.replace(b + begin.size(), e - b - begin.size(), text);
  }
  return page;
}
