// The field editor: one input field on one line, driven a key at a time.
#include "events/events.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/log.h"
#include "utilities/text.h"
#include "utilities/utf8.h"

namespace {

std::string to_utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) utf8_append(out, c);
  return out;
}

// utf8_next moves i past the character it reads, so the loop has no step of its own. Positions in
// the field then count characters, not bytes.
std::u32string from_utf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out += utf8_next(s, i);
  return out;
}

// Prints the field's text from its first column, control characters as letters.
void redraw(uint8_t window, const std::u32string& text) {
  // Only the column is set: the text line must already be the field's. Printing leaves the text
  // position behind the last character, so a caller that wants it at the input cursor has to put
  // it back.
  t_Window& w = t_Windows[window];
  w.TextHpos = w.InputHpos;
  w.TextDisplayMode = 4;
  t_Print(window, to_utf8(text));
  w.TextDisplayMode = 0;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Whether code may go into the field at the cursor; it may be changed (mode 3).
bool passes_filter(const t_Window& w, char32_t& c) {
  const std::u32string& s = w.InputString;
  int64_t at = w.InputCursorPos;
  switch (w.InputMode) {
    // Mode 2 takes digits, and a minus only while the cursor is at the first position.
    case 2: return is_digit(c) || (c == '-' && at == 0);
    case 3: {
      // Capitals are lowered before the tests, so a typed "E" meets the same rule as "e", and a
      // point is stored as a comma. At most one of each gets in.
      if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
      if (is_digit(c)) return true;
      if (c == ',' || c == '.') {
        c = ',';
        return s.find(U',') == std::u32string::npos;
      }
      if (c == 'e') return s.find(U'e') == std::u32string::npos;
      // A minus may start the number or its exponent: in "1,5e" with the cursor at 4, s[3] is "e",
      // so it passes. The size test keeps the index inside the string.
      if (c == '-') return at == 0 || (at > 0 && size_t(at) <= s.size() && s[size_t(at) - 1] == 'e');
      return false;
    }
    // Mode 4 takes one minus, and not at the start: "12-5" can be typed, "-12" cannot.
    case 4: return is_digit(c) || (c == '-' && at != 0 && s.find(U'-') == std::u32string::npos);
    default: return c != 0;
  }
}

// Keeps the cursor in 0..length, where length means behind the last character. t_InputEdit relies
// on it at both ends: its cases may step one too far, and t_InputSetString can shorten the text
// without moving the cursor.
void clamp_cursor(t_Window& w) {
  if (w.InputCursorPos < 0) w.InputCursorPos = 0;
  if (w.InputCursorPos > int64_t(w.InputString.size())) w.InputCursorPos = int64_t(w.InputString.size());
}

void print_spaces(uint8_t window, int64_t n) {
  if (n > 0) t_Print(window, std::string(size_t(n), ' '));
}

}  // namespace

void t_InputInsert(uint8_t window, int64_t code) {
  if (!t_CheckText("t_InputInsert", window)) return;
  t_Window& w = t_Windows[window];
  clamp_cursor(w);
  int64_t length = int64_t(w.InputString.size());
  if (code < 0 || code > 0x10FFFF) return;
  char32_t c = char32_t(code);
  // The field ends before the text area's last column: with InputHpos 10 and TextLastColumn 79, a
  // length of 68 still takes a character and 69 does not. The filter gets c by reference, so the
  // changed character is what goes in.
  if (w.InputHpos + length < w.TextLastColumn && length < w.InputMaxCharacters && passes_filter(w, c)) {
    w.InputString.insert(size_t(w.InputCursorPos), 1, c);
    ++w.InputCursorPos;
    redraw(window, w.InputString);
  }
}

void t_InputEdit(uint8_t window, int64_t key) {
  if (!t_CheckText("t_InputEdit", window)) return;
  t_Window& w = t_Windows[window];
  clamp_cursor(w);
  w.TextVpos = w.InputVpos;
  w.TextHpos = w.InputHpos + w.InputCursorPos;
  std::u32string& s = w.InputString;
  // n and at keep the length and cursor from before the key, while s refers to the live string.
  // The cases below need the old length to blank cells the shortened text no longer covers.
  int64_t n = int64_t(s.size());
  size_t at = size_t(w.InputCursorPos);
  switch (key) {
    case 0:
      redraw(window, s);
      w.TextHpos = w.InputHpos + w.InputCursorPos;
      break;
    case 1: case 2: case 11: case 18: w.InputCursorPos = 0; break;
    case 3: case 5: case 6: case 10: w.InputCursorPos = n; break;
    // Goes to the start of the next word, or to the end: in "ab cd" from 0 it stops at 3, where
    // the character before the cursor is the space.
    case 4:
      if (w.InputCursorPos < n) {
        ++w.InputCursorPos;
        while (w.InputCursorPos < n && s[size_t(w.InputCursorPos) - 1] != ' ') ++w.InputCursorPos;
      }
      break;
    case 7:
      if (at < s.size()) s.erase(at, 1);
      // The text is now one shorter, so the extra space wipes the last character's old cell.
      redraw(window, s + U" ");
      break;
    case 8: --w.InputCursorPos; break;
    case 12: {
      Text bytes;
      for (char32_t c : s) bytes.Elements.push_back(uint8_t(c));
      host().SetPasteboardText(latin1tostring(bytes));
      break;
    }
    case 13: w.InputFinished = true; break;
    // The mirror of key 4: in "ab cd" it goes from 5 to 3, then from 3 to 0. The first step is
    // taken untested, otherwise a cursor already at a word start would stay there.
    case 19:
      if (w.InputCursorPos > 0) {
        --w.InputCursorPos;
        while (w.InputCursorPos > 0 && s[size_t(w.InputCursorPos) - 1] != ' ') --w.InputCursorPos;
      }
      break;
    case 21: ++w.InputCursorPos; break;
    case 22: t_PasteAsKeys(); break;
    case 24: {
      s.erase(0, at);
      w.InputCursorPos = 0;
      std::u32string padded = s;
      // Padding to the old length clears the tail: "abcdef" cut at 2 is printed as "cdef" and two
      // spaces.
      padded.resize(size_t(n), U' ');
      redraw(window, padded);
      break;
    }
    case 26:
    case 27:
      s.clear();
      w.InputCursorPos = 0;
      if (key == 27) w.InputFinished = false;
      w.TextHpos = w.InputHpos;
      // n is still the length before clear(), so exactly the old text is overprinted.
      print_spaces(window, n);
      break;
    // Enters a character by its decimal code, up to three digits. The first other key ends the
    // number and is used up: "6", "5", "x" gives 65, an "A". Codes below 32 need mode 1, and the
    // insertion still obeys the field's filter and length limit.
    case 30: {
      std::u32string first = from_utf8(t_WaitKey(window));
      if (first.empty() || !is_digit(first[0])) break;
      int64_t number = first[0] - '0';
      for (int i = 0; i < 2; ++i) {
        std::u32string next = from_utf8(t_WaitKey(window));
        if (next.empty() || !is_digit(next[0])) break;
        number = number * 10 + (next[0] - '0');
      }
      int64_t lowest = w.InputMode == 1 ? 1 : 32;
      if (number >= lowest && number <= 255) t_InputInsert(window, number);
      break;
    }
    case 31: w.TextHpos = w.InputHpos + w.InputCursorPos; break;
    case 127:
      if (at > 0) s.erase(at - 1, 1);
      // At the start this gives -1, which the final clamp_cursor turns back into 0.
      --w.InputCursorPos;
      redraw(window, s + U" ");
      break;
    default:
      if (key >= 32) t_InputInsert(window, key);
      break;
  }
  clamp_cursor(w);
}

std::string t_InputForm(uint8_t window, std::string_view label, std::string_view initial, bool noWait, int64_t mode,
                        int64_t maxCharacters) {
  if (!t_CheckText("t_InputForm", window)) return {};
  t_Window& w = t_Windows[window];
  w.TextDisplayMode = 4;
  t_Print(window, label);
  w.TextDisplayMode = 0;
  // The field starts where the label ended, so these must be read after printing the label and
  // before printing the initial text.
  w.InputHpos = w.TextHpos;
  w.InputVpos = w.TextVpos;
  w.InputMode = mode;
  w.InputMaxCharacters = maxCharacters;
  std::u32string text = from_utf8(initial);
  // A limit below 1 is handled apart because a negative one would become a huge size_t in resize.
  // The initial text is cut to the limit but does not pass the mode's filter.
  if (maxCharacters < 1) text.clear();
  else if (int64_t(text.size()) > maxCharacters) text.resize(size_t(maxCharacters));
  w.InputString = text;
  w.InputFinished = false;
  w.InputCursorPos = int64_t(text.size());
  t_Print(window, to_utf8(text));
  // With noWait the field is only set up and drawn; the caller can then feed keys through
  // t_InputEdit.
  if (!noWait) {
    int64_t key;
    do {
      // The previous key may have left the text position behind the redrawn text; key 31 brings it
      // back to the input cursor before the wait.
      t_InputEdit(window, 31);
      // Without keys to come the field is left as with Escape.
      std::u32string k = from_utf8(t_WaitKey(window));
      key = k.empty() ? 27 : int64_t(k[0]);
      // The key is handled before the loop tests it, so Escape has already emptied the string and
      // the form returns an empty text, while Return keeps it.
      t_InputEdit(window, key);
    } while (key != 13 && key != 27);
    t_Cr(window);
  }
  return to_utf8(w.InputString);
}

void t_InputSetString(uint8_t window, std::string_view text) {
  if (!t_CheckInitialized("t_InputSetString", window)) return;
  // Replaces the text without drawing it or applying the character limit; key 0 of t_InputEdit
  // draws it.
  t_Windows[window].InputString = from_utf8(text);
}

std::string t_InputGetString(uint8_t window) {
  // The range test stands first so that t_Windows is not indexed with a number above 7.
  if (window > 7 || !t_TerminalReady.load(std::memory_order_relaxed) || !t_Windows[window].Initialized) return {};
  return to_utf8(t_Windows[window].InputString);
}

int64_t t_InputGetMaxCharacters(uint8_t window) {
  if (!t_CheckInitialized("t_InputGetMaxCharacters", window)) return 0;
  return t_Windows[window].InputMaxCharacters;
}
