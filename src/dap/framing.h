// Messages of the debugger protocol on a byte stream: a header block with
// "Content-Length: n" (other header lines are ignored), a blank line, then
// n bytes of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes received and not yet taken as messages.
struct dap_Framer {
  std::string Pending;
};

enum dap_FrameKind { dap_FrameNone, dap_FrameMessage, dap_FrameError };

struct dap_Frame {
  dap_FrameKind Kind = dap_FrameNone;
  std::string Body;   // the message's JSON text (Message)
  std::string Error;  // why the header cannot be read (Error); its block is dropped
};

// A body larger than this is refused: nothing a client sends comes near it.
inline constexpr size_t dap_MaxBody = size_t(64) << 20;

void dap_FramerFeed(dap_Framer& framer, std::string_view bytes);
// The next whole message, dap_FrameNone when more bytes are needed.
dap_Frame dap_FramerNext(dap_Framer& framer);

// A message body with its header, ready to send.
std::string dap_FrameText(std::string_view body);
