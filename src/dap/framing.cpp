/*
 * Cuts a received byte stream into messages and puts the header on outgoing ones. Bytes gather in
 * the framer's Pending, and dap_FramerNext takes at most one frame off its front, so a caller
 * repeats it until it gets dap_FrameNone. An incomplete header or body leaves Pending untouched,
 * to be parsed again after the next feed.
 */
#include "dap/framing.h"

#include <cctype>

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of a Content-Length line; -1 when the line is another header, -2
// when it is a Content-Length that is not a number.
long long content_length(std::string_view line) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return -1;
  std::string name = lower(line.substr(0, colon));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name != "content-length") return -1;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // Twelve digits at most keep n well inside a long long. A sign fails the digit test, so "-5"
  // gives -2 too.
  if (value.empty() || value.size() > 12) return -2;
  long long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -2;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

void dap_FramerFeed(dap_Framer& framer, std::string_view bytes) { framer.Pending.append(bytes); }

dap_Frame dap_FramerNext(dap_Framer& framer) {
  dap_Frame frame;
  size_t end = framer.Pending.find("\r\n\r\n");
  if (end == std::string::npos) return frame;
  std::string_view header(framer.Pending.data(), end);
  long long length = -1;
  bool bad = false;
  for (size_t start = 0; start <= header.size();) {
    size_t stop = header.find("\r\n", start);
    if (stop == std::string_view::npos) stop = header.size();
    long long n = content_length(header.substr(start, stop - start));
    if (n == -2) bad = true;
    // With several Content-Length lines the last number wins.
    if (n >= 0) length = n;
    start = stop + 2;
  }
  size_t body = end + 4;
  if (bad || length < 0 || static_cast<unsigned long long>(length) > dap_MaxBody) {
    frame.Kind = dap_FrameError;
    frame.Error = bad ? "the Content-Length is not a number"
                  : length < 0 ? "a message without Content-Length"
                               : "a message larger than the adapter takes";
    // Without a usable length the body cannot be skipped: its bytes stay and are read as the start
    // of the next header.
    framer.Pending.erase(0, body);
    return frame;
  }
  // For "Content-Length: 5", end is 17 and body 21, so the message waits until Pending holds 26
  // bytes.
  if (framer.Pending.size() - body < static_cast<size_t>(length)) return frame;
  frame.Kind = dap_FrameMessage;
  frame.Body = framer.Pending.substr(body, static_cast<size_t>(length));
  framer.Pending.erase(0, body + static_cast<size_t>(length));
  return frame;
}

std::string dap_FrameText(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}
