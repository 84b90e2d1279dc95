// Messages cut out of the byte stream: whole, split anywhere, several at once,
// and headers that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dap/framing.h"

namespace {

// Takes frames until none is ready, so one feed may yield several. Errors go into the same list,
// which lets a test check their order among the messages.
std::vector<std::string> bodies(dap_Framer& framer) {
  std::vector<std::string> out;
  for (dap_Frame f = dap_FramerNext(framer); f.Kind != dap_FrameNone; f = dap_FramerNext(framer))
    out.push_back(f.Kind == dap_FrameMessage ? f.Body : "error: " + f.Error);
  return out;
}

TEST(DapFraming, FramedTextReadsBackWhateverWayTheBytesArrive) {
  const std::string a = R"({"seq":1,"type":"request","command":"initialize"})";
  const std::string b = "{\"text\":\"\xC3\xA4 \\r\\n\"}";  // UTF-8: the length counts bytes
  const std::string stream = dap_FrameText(a) + dap_FrameText(b);
  // Single bytes split the header, its line ends and the two-byte character; the full size
  // delivers both messages in one feed.
  for (size_t piece : {size_t(1), size_t(3), size_t(17), stream.size()}) {
    dap_Framer framer;
    std::vector<std::string> got;
    for (size_t k = 0; k < stream.size(); k += piece) {
      dap_FramerFeed(framer, stream.substr(k, piece));
      for (const std::string& m : bodies(framer)) got.push_back(m);
    }
    EXPECT_EQ(got, (std::vector<std::string>{a, b})) << "pieces of " << piece;
    // No byte may be left over, or it would be read as the start of the next header.
    EXPECT_TRUE(framer.Pending.empty());
  }
}

TEST(DapFraming, HeadersAreReadByNameInAnyCaseAmongOthers) {
  dap_Framer framer;
  dap_FramerFeed(framer, "Content-Type: application/json\r\ncontent-length:  2 \r\n\r\n{}");
  EXPECT_EQ(bodies(framer), std::vector<std::string>{"{}"});
}

TEST(DapFraming, ABodyNotYetWholeWaits) {
  dap_Framer framer;
  // The five bytes here and the three that follow make up the 8 announced; nothing is handed out
  // before the last one is in.
  dap_FramerFeed(framer, "Content-Length: 8\r\n\r\n{\"a\":");
  EXPECT_TRUE(bodies(framer).empty());
  dap_FramerFeed(framer, "12}");
  EXPECT_EQ(bodies(framer), std::vector<std::string>{"{\"a\":12}"});
}

struct BadHeader {
  const char* Header;
  const char* Error;
};

// Reading resumes after the blank line that ends the bad header, so each case gives one error and
// then "{}". The oversized length is refused at once rather than waited for.
TEST(DapFraming, UnusableHeadersAreReportedAndTheNextMessageStillArrives) {
  const BadHeader cases[] = {
      {"Content-Type: json\r\n\r\n", "without Content-Length"},
      {"Content-Length: ten\r\n\r\n", "not a number"},
      {"Content-Length: -1\r\n\r\n", "not a number"},
      {"Content-Length: 999999999999\r\n\r\n", "larger"},
  };
  for (const BadHeader& c : cases) {
    dap_Framer framer;
    dap_FramerFeed(framer, std::string(c.Header) + dap_FrameText("{}"));
    std::vector<std::string> got = bodies(framer);
    ASSERT_EQ(got.size(), 2u) << c.Header;
    EXPECT_NE(got[0].find(c.Error), std::string::npos) << got[0];
    EXPECT_EQ(got[1], "{}") << c.Header;
  }
}

}  // namespace
