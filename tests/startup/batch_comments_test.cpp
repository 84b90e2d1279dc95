#include "startup/batch_comments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string typed(const std::string& script) {
  startup_CommentFilter filter;
  std::string out;
  for (char c : script)
    if (filter.Keep(uint8_t(c))) out += c;
  return out;
}

}  // namespace

TEST(BatchComments, CommentLinesLeaveNoKeysBehind) {
  struct Case {
    const char* script;
    const char* typed;
  } cases[] = {
      {"; loads, steps and lists\n300.301\n", "300.301\n"},
      {"300:41 ; 42\n", "300:41 ; 42\n"},  // only a line that begins with ";"
      {" ;x\n", " ;x\n"},
      {";a\n;b\n\n1000G\n", "\n1000G\n"},  // the empty line after the comments stays
      {"!\n1000:RTS\n; note\n\n", "!\n1000:RTS\n\n"},
      {";a\r\n1000L\r\n", "1000L\r\n"},     // CR LF: the comment's LF goes too
      {";a\r\r\n", "\r\n"},               // then an empty line of its own
      {";a\r1000L\r", "1000L\r"},
      {"#\n;last, without a line end", "#\n"},
      {";;\n;\n#\n", "#\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.script), c.typed) << c.script;
}
