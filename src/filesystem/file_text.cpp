#include "filesystem/file_text.h"

#include <vector>

#include "utilities/files.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/macroman.h"
#include "utilities/utf8.h"

namespace {

// Whether the text from i on reads as four hex digits and GS, the rest of an escape.
bool escape_follows(std::string_view text, std::size_t i) {
  if (text.size() < i + 5) return false;
  for (std::size_t k = i; k < i + 4; ++k)
    if (hexdigitvalue(std::uint8_t(text[k])) < 0) return false;
  return std::uint8_t(text[i + 4]) == textescape_end;
}

}  // namespace

Text f_TextToBytes(std::string_view text) {
  Text out;
  out.Elements.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t c = utf8_next(text, i);
    if (c == textescape_begin && escape_follows(text, i)) {
      // Written as the escape of ESC itself, so that reading back gives the ESC.
      const std::uint8_t own[] = {textescape_begin, '0', '0', '1', 'B', textescape_end};
      out.Elements.insert(out.Elements.end(), own, own + sizeof own);
      continue;
    }
    Text one = stringtolatin1(text.substr(start, i - start), true);
    out.Elements.insert(out.Elements.end(), one.Elements.begin(), one.Elements.end());
  }
  return out;
}

std::string f_BytesToText(const Text& bytes) { return latin1tostring(bytes); }

f_FileText f_ReadFileText(const std::string& path) {
  f_FileText result;
  std::vector<std::uint8_t> raw = getbinaryfromfile(path);
  // An empty read of a file that has bytes is a failure, not an empty file.
  if (raw.empty() && filesize(path) != 0) return result;
  if (utf8_valid(raw.data(), raw.size())) {
    result.Bytes = f_TextToBytes(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
  } else {
    logline("f_ReadFileText", "\u201E" + path + "\u201C is not UTF-8 text; read as Mac OS Roman.");
    result.Bytes = f_TextToBytes(macromantostring(raw.data(), raw.size()));
    result.Encoding = f_TextEncoding::MacRoman;
  }
  result.Ok = true;
  return result;
}

int f_WriteFileText(const std::string& path, const Text& bytes, f_TextEncoding encoding) {
  std::string text = f_BytesToText(bytes);
  if (encoding == f_TextEncoding::MacRoman) {
    std::vector<std::uint8_t> roman;
    if (stringtomacroman(text, roman)) return setbinarytofile(path, roman);
    logline("f_WriteFileText", "\u201E" + path + "\u201C holds characters outside Mac OS Roman; written as UTF-8.");
  }
  return setstringtofile(path, text);
}
