// The terminal front end's key decoder: the bytes a terminal sends for a key
// press (ANSI escape sequences for the editing keys, UTF-8 for characters) to
// the key codes of the monitor window.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

struct startup_KeyReader {
  // The next byte, waiting at most timeoutMs (-1: as long as it takes); -1
  // when none came in time or the input has ended.
  std::function<int(int timeoutMs)> Next;
  // Bytes read ahead that belong to the keys after the one decoded.
  std::deque<int> Held;
  // Whether ESC starts a terminal's key sequence; without, it is Escape itself
  // (a script's bytes).
  bool Sequences = true;
};

// How long the bytes after an Escape or a UTF-8 lead byte may take to come.
inline constexpr int startup_KeySequenceMs = 30;

inline constexpr int64_t startup_KeyEnd = -1;     // the input has ended
inline constexpr int64_t startup_KeyNone = -2;    // bytes that make no key (an unknown sequence)
inline constexpr int64_t startup_KeyNoCode = -3;  // a character without a Latin-1 code
// Added to an editing key sent with Alt (ESC [1;3B, ESC [3;3~, or ESC before
// the sequence): the Option key of the monitor window.
inline constexpr int64_t startup_KeyOption = int64_t{1} << 32;

// The next key: a Latin-1 code (Return 13 for a line feed, Ctrl-C 3 as it
// came), an editing key's control code (with startup_KeyOption when Alt was
// held), startup_KeyNone, startup_KeyNoCode or startup_KeyEnd. A byte that
// cannot start or continue what came before is never swallowed: it is decoded
// as the next key.
int64_t startup_ReadKey(startup_KeyReader& reader);
