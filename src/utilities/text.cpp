/*
 * Compares and hashes byte texts and converts them to and from UTF-8 strings. Characters that do
 * not fit one byte travel as six-byte escapes, which append_escape writes and escape_at reads, so
 * the two must keep the same framing.
 */
#include "utilities/text.h"

#include "utilities/hex.h"
#include "utilities/utf8.h"

int textcompare(const Text& a, const Text& b) {
  auto order = a <=> b;
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::size_t texthash(const Text& t) {
  std::size_t h = std::hash<std::size_t>{}(t.Elements.size());
  for (std::uint8_t b : t.Elements) h = h * 1099511628211ull ^ b;
  return h;
}

Text stringtotext(std::string_view s) { return Text{std::vector<std::uint8_t>(s.begin(), s.end())}; }

std::string texttostring(const Text& t) {
  // Bytes that are valid UTF-8 come back as they are, with any escapes left undecoded.
  if (utf8_valid(t.Elements.data(), t.Elements.size()))
    return std::string(t.Elements.begin(), t.Elements.end());
  return latin1tostring(t);
}

namespace {

// The 16-bit code of a well-formed escape at index i, or -1.
long escape_at(const std::vector<std::uint8_t>& e, std::size_t i) {
  // The bounds test also covers an i at the very end, where latin1tostring may ask for a second
  // escape.
  if (i + 5 >= e.size() || e[i] != textescape_begin || e[i + 5] != textescape_end) return -1;
  long code = 0;
  for (std::size_t k = 1; k <= 4; ++k) {
    int digit = hexdigitvalue(e[i + k]);
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  return code;
}

void append_escape(Text& out, unsigned code) {
  out.Elements.push_back(textescape_begin);
  for (int shift = 12; shift >= 0; shift -= 4) out.Elements.push_back(hexdigit((code >> shift) & 0xF));
  out.Elements.push_back(textescape_end);
}

}  // namespace

std::string latin1tostring(const Text& t) {
  const auto& e = t.Elements;
  std::string out;
  out.reserve(e.size());
  for (std::size_t i = 0; i < e.size();) {
    long code = escape_at(e, i);
    if (code < 0) {
      utf8_append(out, e[i]);
      ++i;
      continue;
    }
    i += 6;
    if (code >= 0xD800 && code <= 0xDBFF) {
      long low = escape_at(e, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        utf8_append(out, char32_t(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)));
        i += 6;
        continue;
      }
    }
    // After an unpaired high half, i stands just behind that escape, so whatever follows is
    // decoded on its own.
    if (code >= 0xD800 && code <= 0xDFFF) code = 0;
    utf8_append(out, char32_t(code));
  }
  return out;
}

Text stringtolatin1(std::string_view s, bool escapes) {
  Text out;
  out.Elements.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    // utf8_next moves i forward; the loop has no step of its own.
    char32_t c = utf8_next(s, i);
    if (c < 256) {
      out.Elements.push_back(std::uint8_t(c));
    } else if (!escapes) {
      out.Elements.push_back(0x7F);
    } else if (c > 0xFFFF) {
      // 0x1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D, its low ten bits 0x200 give
      // DE00.
      append_escape(out, 0xD800 + ((c - 0x10000) >> 10));
      append_escape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      append_escape(out, c);
    }
  }
  return out;
}
