// qv64 --batch: standard input is window 0's keyboard, byte by byte, and what
// the session prints into window 0 is written to standard output as well.
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <thread>

#include "host/standard_output.h"
#include "startup/batch_comments.h"
#include "startup/front_ends.h"
#include "startup/main_program.h"
#include "startup/transcript.h"
#include "events/events.h"

namespace {

void queue_key(uint8_t code) {
  t_Event key;
  key.Kind = 1;
  key.Value = code;
  key.Description = std::string(1, static_cast<char>(code));
  key.Window = 0;
  t_QueueEvent(t_Queue::Key, key);
}

// Every byte is a key press with that code; a line feed is Return. A script
// written with CR LF line ends gives one Return a line, not two.
void read_keys() {
  uint8_t buffer[4096];
  uint8_t last = '\n';
  startup_CommentFilter comments;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t k = 0; k < n; ++k) {
      uint8_t b = buffer[k];
      if (!comments.Keep(b)) continue;
      if (b == '\n' && last == '\r') {
        last = b;
        continue;
      }
      queue_key(b == '\n' ? 13 : b);
      last = b;
    }
  }
  // A last line without its line end is still a line.
  if (last != '\n' && last != '\r') queue_key(13);
  startup_EndOfInput();
}

}  // namespace

int startup_RunBatch(const startup_Options& options) {
  startup_HandleSignals(nullptr);
  startup_SetTranscript([](const std::vector<uint8_t>& bytes) {
    std::string text = startup_TranscriptText(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  });
  // The guest's standard output goes to ours, between the transcript's lines.
  host_SetStandardOutput(nullptr);
  // Outlives the call: the program thread still notifies through it as it ends.
  static std::atomic<bool> done{false};
  startup_StartSession(done);
  std::thread(read_keys).detach();
  done.wait(false, std::memory_order_acquire);
  if (options.Screen) {
    std::string screen = startup_ScreenText();
    std::fputs("\n", stdout);
    std::fwrite(screen.data(), 1, screen.size(), stdout);
  }
  return 0;
}
