// qv64 --batch: standard input is window 0's keyboard, UTF-8 decoded, and what
// the session prints into window 0 is written to standard output as well.
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <thread>

#include "debugger/debugger.h"
#include "host/standard_output.h"
#include "startup/batch_comments.h"
#include "startup/front_ends.h"
#include "startup/main_program.h"
#include "startup/terminal_keys.h"
#include "startup/transcript.h"
#include "events/events.h"
#include "terminal/keys.h"
#include "utilities/utf8.h"

namespace {

void queue_key(uint8_t code) {
  t_Event key;
  key.Kind = 1;
  key.Value = code;
  utf8_append(key.Description, code);
  key.Window = 0;
  t_QueueEvent(t_Queue::Key, key);
}

// Standard input byte by byte, as the key decoder reads it. Comment lines are
// left out, and a line feed right after a carriage return is dropped: a script
// written with CR LF line ends gives one Return a line, not two.
struct ScriptInput {
  uint8_t Buffer[4096];
  ssize_t Count = 0, At = 0;
  int Last = '\n';
  startup_CommentFilter Comments;

  int Next() {
    for (;;) {
      if (At == Count) {
        Count = read(STDIN_FILENO, Buffer, sizeof Buffer);
        At = 0;
        if (Count < 0 && errno == EINTR) {
          Count = 0;
          continue;
        }
        if (Count <= 0) {
          Count = 0;
          return -1;
        }
      }
      int b = Buffer[At++];
      if (!Comments.Keep(uint8_t(b))) continue;
      const bool line_feed_after_return = b == '\n' && Last == '\r';
      Last = b;
      if (!line_feed_after_return) return b;
    }
  }
};

// Characters are decoded from UTF-8 as the terminal front end decodes them (a
// byte that is not UTF-8 stands for its Latin-1 character); Escape is a key of
// its own, never the start of a sequence; a line feed is Return.
void read_keys() {
  static ScriptInput input;
  startup_KeyReader reader{[](int) { return input.Next(); }, {}, false};
  for (;;) {
    int64_t k = startup_ReadKey(reader);
    if (k == startup_KeyEnd) break;
    if (k == startup_KeyNone) continue;
    if (k == startup_KeyNoCode) {
      t_QueueRefusedKey(0);
      continue;
    }
    queue_key(uint8_t(k));
  }
  // A last line without its line end is still a line.
  if (input.Last != '\n' && input.Last != '\r') queue_key(13);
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
  // A runaway guest is stopped as Stop stops it; the session goes on.
  if (options.MaxInstructions > 0) dbg_SetInstructionLimit(options.MaxInstructions, startup_Stop);
  if (options.Timeout > 0) dbg_SetTimeLimit(options.Timeout, startup_Stop);
  startup_StartSession(done);
  std::thread(read_keys).detach();
  done.wait(false, std::memory_order_acquire);
  if (options.Screen) {
    std::string screen = startup_ScreenText();
    std::fputs("\n", stdout);
    std::fwrite(screen.data(), 1, screen.size(), stdout);
  }
  std::string limit = startup_LimitMessage(options);
  if (limit.empty()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "qv64: %s\n", limit.c_str());
  return startup_LimitStatus;
}
