/*
 * Turns terminal bytes or the text screen into host text by gathering character codes as UTF-8 and
 * passing them through t_ConvertToHost.
 */
#include "startup/transcript.h"

#include "terminal/fonts.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/utf8.h"

std::string startup_TranscriptText(const std::vector<uint8_t>& bytes) {
  std::string out, run;
  out.reserve(bytes.size() + bytes.size() / 4);
  // Converts the characters gathered since the last line end; it must run before a "\n" is added,
  // or the text would land after it.
  auto flush = [&] {
    if (run.empty()) return;
    out += t_ConvertToHost(run);
    run.clear();
  };
  for (uint8_t b : bytes) {
    if (b == 13) {
      flush();
      out += '\n';
    } else if (b >= 128) {
      utf8_append(run, b);
    } else if (b >= 32) {
      run += char(b);
    }
  }
  flush();
  return out;
}

std::string startup_ScreenText() {
  std::string out;
  const t_Window& w = t_Windows[0];
  if (!t_TextUsable(0)) return out;
  for (int64_t l = 1; l <= w.TextHeight; ++l) {
    std::string codes;
    for (int64_t c = 1; c <= w.TextWidth; ++c) {
      // A negative code has no character, so a blank keeps the columns aligned.
      int64_t code = t_ScrnAsc(0, c, l);
      utf8_append(codes, code < 0 ? U' ' : char32_t(code));
    }
    std::string line = t_ConvertToHost(codes);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}
