/*
 * Checks how the bytes a terminal sends are turned into single key codes, with escape sequences
 * and UTF-8 recognised along the way. keys_of plays the terminal: it feeds a startup_KeyReader
 * from a queue and collects keys until startup_ReadKey reports the end. Timing is simulated by a
 * marker in the queue, so no test really waits. The first table covers interactive typing, the
 * second input in which Escape starts no sequence.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "startup/terminal_keys.h"

namespace {

constexpr int kPause = -9;  // a gap longer than any sequence timeout

// Decodes bytes as the terminal would send them; kPause marks where the user
// paused. Returns the keys up to the end of the input.
std::vector<int64_t> keys_of(std::vector<int> bytes, bool sequences = true) {
  std::deque<int> input(bytes.begin(), bytes.end());
  startup_KeyReader reader{[&input](int timeoutMs) {
                           // A timeout of 0 or more meets the pause and expires with -1; a
                           // negative one waits it out and goes on to the next byte. In 27 '[' '1'
                           // kPause 'k' the sequence is therefore given up, and 'k' arrives as a
                           // key of its own.
                           while (!input.empty() && input.front() == kPause) {
                             if (timeoutMs >= 0) {
                               input.pop_front();
                               return -1;
                             }
                             input.pop_front();
                           }
                           // An empty queue also answers -1, whatever the timeout, so a wait
                           // without limit cannot hang the test.
                           if (input.empty()) return -1;
                           int b = input.front();
                           input.pop_front();
                           return b;
                         },
                         {},
                         sequences};
  std::vector<int64_t> keys;
  // The end marker is compared before anything is stored, so it does not appear in the result.
  for (int64_t k; (k = startup_ReadKey(reader)) != startup_KeyEnd;) keys.push_back(k);
  return keys;
}

// The modifier in a sequence is 1 plus a bit mask: 3 is Alt, 4 Shift with Alt and 9 Meta, and
// these add startup_KeyOption; 2 (Shift) and 5 (Ctrl) leave the key unchanged.
TEST(TerminalKeys, SequencesBecomeTheMonitorsKeys) {
  // none replaces an unknown or broken sequence and no_code a character beyond Latin-1. Each
  // stands for the whole group of bytes, so the key typed next is neither swallowed nor split.
  const int64_t none = startup_KeyNone, no_code = startup_KeyNoCode, alt = startup_KeyOption;
  struct Case {
    const char* what;
    std::vector<int> bytes;
    // Well-formed UTF-8 is combined: C3 A4 gives 0xE4. When the bytes do not form a valid
    // character, each one comes out as its own key in order, so those read ahead must be kept for
    // later calls: E2 82 and a line feed yield 0xE2, 0x82 and 13.
    std::vector<int64_t> keys;
  } cases[] = {
      {"plain keys, line feed as Return", {'a', '1', '\n', '\r'}, {'a', '1', 13, 13}},
      {"Ctrl-C as it came", {3}, {3}},
      {"arrows", {27, '[', 'A', 27, '[', 'B', 27, 'O', 'C', 27, '[', 'D'}, {11, 10, 21, 8}},
      {"home, end, delete, pages", {27, '[', '1', '~', 27, '[', '4', '~', 27, '[', '3', '~', 27, '[', '5', '~',
                                    27, '[', '6', '~', 27, 'O', 'H', 27, 'O', 'F'},
       {2, 5, 7, 18, 3, 2, 5}},
      {"Escape alone", {27, kPause, 'x'}, {27, 'x'}},
      {"Escape then a key in time", {27, 'i', 'j'}, {27, 'i', 'j'}},
      {"Escape twice, then a key", {27, 27, 'x'}, {27, 27, 'x'}},
      {"Escape twice, alone", {27, 27, kPause, 'x'}, {27, 27, 'x'}},
      {"Alt with the arrows and Forward Delete", {27, '[', '1', ';', '3', 'B', 27, '[', '1', ';', '3', 'A', 27, '[', '3',
                                                  ';', '3', '~', 27, '[', '1', ';', '9', 'D', 27, '[', '1', ';', '4', 'C'},
       {10 + alt, 11 + alt, 7 + alt, 8 + alt, 21 + alt}},
      {"Shift or Ctrl alone add nothing", {27, '[', '1', ';', '2', 'B', 27, '[', '3', ';', '5', '~'}, {10, 7}},
      {"Alt as an Escape before the sequence", {27, 27, '[', 'A', 27, 27, '[', '3', '~', 27, 27, 'O', 'B'},
       {11 + alt, 7 + alt, 10 + alt}},
      {"an empty modifier", {27, '[', '1', ';', 'B', 'k'}, {none, 'k'}},
      {"unknown sequence, then a key", {27, '[', '2', '0', '~', 'k', 27, '[', '1', ';', '5', 'P', 'l'},
       {none, 'k', none, 'l'}},
      {"cut-off sequence", {27, '[', '1', kPause, 'k'}, {none, 'k'}},
      {"control byte inside a sequence", {27, '[', '\r', 'k'}, {none, 13, 'k'}},
      {"UTF-8 Latin-1 letters", {0xC3, 0xA4, 0xC3, 0x9F}, {0xE4, 0xDF}},
      {"UTF-8 beyond Latin-1 has no code", {0xE2, 0x82, 0xAC, 'e', 0xF0, 0x9F, 0x98, 0x80}, {no_code, 'e', no_code}},
      {"invalid lead byte keeps the next keys", {0xC3, 'a', 'b', 'c'}, {0xC3, 'a', 'b', 'c'}},
      {"lead byte of four, then keys", {0xF0, 'x', 'y', 'z'}, {0xF0, 'x', 'y', 'z'}},
      {"lead byte at the end of typing", {0xE2, kPause, 'q'}, {0xE2, 'q'}},
      {"lead byte cut short by Return", {0xE2, 0x82, '\n'}, {0xE2, 0x82, 13}},
      {"overlong form", {0xC0, 0x81, 'a'}, {0xC0, 0x81, 'a'}},
      {"byte that never leads", {0xFF, 0x85, 'a'}, {0xFF, 0x85, 'a'}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(c.bytes), c.keys) << c.what;
}

// A script's bytes: UTF-8 decoded as above, Escape always a key of its own.
TEST(TerminalKeys, WithoutSequencesEscapeIsAKey) {
  // With sequences off, 27 '[' 'A' stays three keys where the table above would give 11. Line feed
  // still becomes 13, and a lone 0xFC passes through, so a script may be in UTF-8 or Latin-1.
  struct Case {
    const char* what;
    std::vector<int> bytes;
    std::vector<int64_t> keys;
  } cases[] = {
      {"Escape before a bracket", {27, '[', 'A'}, {27, '[', 'A'}},
      {"UTF-8 letters", {'p', 'r', 0xC3, 0xBC, 'f'}, {'p', 'r', 0xFC, 'f'}},
      {"Latin-1 bytes stand for themselves", {'p', 'r', 0xFC, 'f'}, {'p', 'r', 0xFC, 'f'}},
      {"no Latin-1 code", {0xE2, 0x82, 0xAC, '\n'}, {startup_KeyNoCode, 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(c.bytes, false), c.keys) << c.what;
}

}  // namespace
