#include "startup/terminal_keys.h"

#include <string>

#include "utilities/utf8.h"

namespace {

int next_byte(startup_KeyReader& r, int timeoutMs) {
  if (!r.Held.empty()) {
    int b = r.Held.front();
    r.Held.pop_front();
    return b;
  }
  return r.Next(timeoutMs);
}

// The key a sequence's final byte and first parameter name.
int64_t plain_editing_key(int final, const std::string& params) {
  switch (final) {
    case 'A': return 11;
    case 'B': return 10;
    case 'C': return 21;
    case 'D': return 8;
    case 'H': return 2;
    case 'F': return 5;
    case '~':
      if (params == "1" || params == "7") return 2;
      if (params == "4" || params == "8") return 5;
      if (params == "3") return 7;
      if (params == "5") return 18;
      if (params == "6") return 3;
      return startup_KeyNone;
    default: return startup_KeyNone;
  }
}

// The editing key of a sequence after "ESC [" or "ESC O": its first
// parameter names the key, the second (xterm's modifiers, 1 + Shift 1 + Alt 2
// + Ctrl 4 + Meta 8) may add Alt or Meta, which become Option.
int64_t editing_key(int final, const std::string& all) {
  const size_t semicolon = all.find(';');
  const std::string params = all.substr(0, semicolon);
  int64_t option = 0;
  if (semicolon != std::string::npos) {
    const std::string modifiers = all.substr(semicolon + 1);
    if (modifiers.empty() || modifiers.size() > 2 || modifiers.find_first_not_of("0123456789") != std::string::npos)
      return startup_KeyNone;
    if ((std::stoi(modifiers) - 1) & (2 | 8)) option = startup_KeyOption;
  }
  const int64_t key = plain_editing_key(final, params);
  return key == startup_KeyNone ? key : key + option;
}

// The rest of a sequence after "ESC [" or "ESC O".
int64_t sequence_key(startup_KeyReader& r) {
  std::string params;
  for (;;) {
    int f = next_byte(r, startup_KeySequenceMs);
    if (f < 0) return startup_KeyNone;  // cut off
    if (f >= 0x30 && f <= 0x3F) {
      params += char(f);
      continue;
    }
    if (f >= 0x40 && f <= 0x7E) return editing_key(f, params);
    if (f >= 0x20 && f <= 0x2F) continue;  // intermediate bytes
    // A control byte cannot be part of the sequence: it starts the next key.
    r.Held.push_front(f);
    return startup_KeyNone;
  }
}

int64_t escape_key(startup_KeyReader& r) {
  int c = next_byte(r, startup_KeySequenceMs);
  if (c < 0) return 27;  // Escape by itself
  if (c == 27) {
    // ESC before a whole sequence: the key with Alt, as some terminals send it.
    int d = next_byte(r, startup_KeySequenceMs);
    if (d == '[' || d == 'O') {
      int64_t key = sequence_key(r);
      return key < 0 || key >= startup_KeyOption ? key : key + startup_KeyOption;
    }
    if (d >= 0) r.Held.push_front(d);
  }
  if (c != '[' && c != 'O') {
    // Escape, then a key of its own (Alt sends its letters this way).
    r.Held.push_front(c);
    return 27;
  }
  return sequence_key(r);
}

// A character of two to four bytes; the window's character set holds Latin-1 only.
int64_t utf8_key(startup_KeyReader& r, int lead) {
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  std::string s(1, char(lead));
  while (int(s.size()) < length) {
    int c = next_byte(r, startup_KeySequenceMs);
    if (c < 0) break;
    if ((c & 0xC0) != 0x80) {
      r.Held.push_front(c);
      break;
    }
    s += char(c);
  }
  if (utf8_valid(reinterpret_cast<const uint8_t*>(s.data()), s.size())) {
    size_t at = 0;
    char32_t code = utf8_next(s, at);
    return code <= 0xFF ? int64_t(code) : startup_KeyNoCode;
  }
  // Not UTF-8: the lead byte stands for itself, the bytes after it are read again.
  for (size_t k = s.size(); k > 1; --k) r.Held.push_front(static_cast<unsigned char>(s[k - 1]));
  return lead;
}

}  // namespace

int64_t startup_ReadKey(startup_KeyReader& r) {
  int b = next_byte(r, -1);
  if (b < 0) return startup_KeyEnd;
  if (b == 27 && r.Sequences) return escape_key(r);
  if (b >= 0xC0 && b <= 0xF7) return utf8_key(r, b);
  return b == '\n' ? 13 : b;
}
