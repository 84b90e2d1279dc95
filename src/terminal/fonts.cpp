/*
 * Turns font files into t_Font records and translates text between the host's UTF-8 and the
 * terminal's character set. Loading runs in one direction: the file's bytes are read whole, the
 * header is checked and split into fields, packed glyph data is unpacked, and only then is its
 * size compared with what the header promises. A font that fails one of these checks is logged and
 * comes back with empty Data. The two text conversions share no state with the fonts or with each
 * other, and the way back to the host is not an exact inverse.
 */
#include "terminal/fonts.h"

#include <utf8proc.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "utilities/log.h"
#include "utilities/lzw.h"
#include "utilities/utf8.h"

namespace {

// A file that cannot be opened gives the same empty vector as an empty file, so t_FontFromBytes
// reports both as not loaded.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

t_Font rejected(std::string_view message) {
  logline("t_LoadFontResource", message);
  t_Font font;
  // Callers recognise an unusable font by its empty Data, so it is emptied here whatever a new
  // t_Font holds.
  font.Data.clear();
  return font;
}

}  // namespace

t_Font t_FontFromBytes(const std::vector<uint8_t>& bytes, std::string_view name) {
  if (bytes.empty()) {
    logline("t_LoadFontResource", "Could not load file „" + std::string(name) + "“");
    return t_Font{};
  }
  // The first byte is the header's length and so also the offset of the glyph data. Fields are
  // read up to byte 13, hence the minimum of 14; a longer header is skipped over.
  size_t h = bytes[0];
  // A header that cannot hold the fields up to the glyph height is no header.
  if (bytes.size() < h || bytes.size() < 14 || h < 14) return rejected("Invalid header size");
  if (bytes[1] != 'q' || bytes[2] != 'v' || bytes[3] != 'f' || bytes[4] != 'n')
    return rejected("Invalid file type");

  t_Font font;
  font.HeaderSize = int64_t(h);
  font.Format = bytes[5];
  // Four bytes, highest first: 00 00 12 00 gives 4608.
  font.Size = bytes.size() >= 10 ? (int64_t(bytes[6]) << 24 | int64_t(bytes[7]) << 16 | int64_t(bytes[8]) << 8 | bytes[9]) : 0;
  font.Start = bytes[10];
  font.End = bytes[11];
  font.Width = bytes[12];
  font.Height = bytes[13];
  font.Reserved = bytes.size() >= 16 ? (int64_t(bytes[14]) << 8 | bytes[15]) : 0;
  font.Data.assign(bytes.begin() + int64_t(h), bytes.end());

  // Formats 100 and 102 are the packed forms of 0 and 2. The first data byte is the width for
  // unpackbits and the packed stream follows it. Format is reset afterwards, so that later code
  // sees plain glyph data.
  if ((font.Format == 102 || font.Format == 100) && !font.Data.empty()) {
    int width = font.Data[0];
    std::vector<uint8_t> packed(font.Data.begin() + 1, font.Data.end());
    font.Data = lzwdecode(unpackbits(packed, width));
    font.Format = font.Format == 102 ? 2 : 0;
  }
  // Drawing reads glyphs straight from Data, so a font must hold every glyph it
  // promises: codes 0 to End of Width x Height bytes each.
  if (font.Width == 0 || font.Height == 0) return rejected("Invalid header size");
  // This has to follow the unpacking, since it measures plain bytes. With End 255 and glyphs of 8
  // x 16, at least 256 * 8 * 16 = 32768 bytes are needed.
  if (font.Format == 2 && !font.Data.empty() &&
      font.Data.size() < size_t(font.End + 1) * size_t(font.Width) * size_t(font.Height))
    return rejected("Invalid header size");
  return font;
}

t_Font t_LoadFontResource(std::string_view name) {
  return t_FontFromBytes(read_file(host().ResourceFolder() + std::string(name)), name);
}

std::string t_ConvertUniCode(std::string_view text) {
  std::string composed(text);
  // Composing first lets an "e" followed by a combining acute become the single character 0xE9,
  // which the set has. The library returns a buffer to be freed, or null on failure, and then the
  // text is converted as it came.
  if (utf8proc_uint8_t* nfc = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(composed.c_str()))) {
    composed = reinterpret_cast<char*>(nfc);
    std::free(nfc);
  }
  std::string out;
  for (size_t i = 0; i < composed.size();) {
    char32_t c = utf8_next(composed, i);
    char32_t r = 0;
    switch (c) {
      case 0x0A: r = 0x0D; break;
      // Some characters up to 0xFF cannot keep their code because the set uses it for another
      // sign: 0xC6 stands for U+2265 below, 0xD8 for U+2070 and 0xE6 for U+2078. They are spelled
      // out instead, and continue skips the append after the switch.
      case 0xC6: out += "Ae"; continue;
      case 0xD8: out += "0"; continue;
      case 0xE6: out += "ae"; continue;
      case 0x152: out += "Oe"; continue;
      case 0x153: out += "oe"; continue;
      case 0x2DA: r = 0xB0; break;
      case 0x3BC: r = 0xB5; break;
      case 0x3C0: r = 0xF0; break;
      case 0x2013: r = '-'; break;
      case 0x2014: r = 0x9A; break;
      case 0x2018: r = '`'; break;
      case 0x2019: case 0x201A: r = 0xB4; break;
      case 0x201C: case 0x201D: case 0x201E: r = '"'; break;
      case 0x2020: r = 0xBD; break;
      case 0x2022: r = 0xB8; break;
      case 0x2026: r = 0xBF; break;
      case 0x2039: r = '<'; break;
      case 0x203A: r = '>'; break;
      case 0x2070: r = 0xD8; break;
      case 0x2074: r = 0xAA; break;
      case 0x2075: r = 0xD7; break;
      case 0x2076: r = 0xBA; break;
      case 0x2077: r = 0xE5; break;
      case 0x2078: r = 0xE6; break;
      case 0x2079: r = 0xBC; break;
      case 0x20AC: r = 0xA4; break;
      case 0x2122: r = 0xA8; break;
      case 0x2206: r = 0xFE; break;
      case 0x2208: r = 0xA1; break;
      case 0x220F: r = 0xD0; break;
      case 0x2211: r = 0xDD; break;
      case 0x221A: r = 0xFD; break;
      case 0x221E: r = 0xFF; break;
      case 0x222B: r = 0xDE; break;
      case 0x2260: r = 0xAD; break;
      case 0x2264: r = 0xC5; break;
      case 0x2265: r = 0xC6; break;
      default:
        if (c <= 0xFF) {
          r = c;
        } else {
          std::string ch;
          utf8_append(ch, c);
          logline("t_ConvertUniCode", "Missing Unicode " + ch + " = " + std::to_string(uint32_t(c)));
          // Characters without a counterpart become 0x7F, which t_ConvertToHost later shows as
          // "#".
          r = 0x7F;
        }
    }
    // The result is still UTF-8, so a code from 0x80 up takes two bytes in it.
    utf8_append(out, r);
  }
  return out;
}

std::string t_ConvertToHost(std::string_view text) {
  std::string out;
  // For well-formed text no replacement is longer than what it replaces, so the input's size is
  // enough.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Below 127 every character stays as it is.
    if (uint8_t(text[i]) < 127) {
      // Copying a single byte is right here because every byte of a longer UTF-8 sequence is 128
      // or more.
      out += text[i++];
      continue;
    }
    char32_t c = utf8_next(text, i);
    // Only codes 127 to 160 are replaced, mostly by plain ASCII signs; higher ones pass unchanged.
    // A long dash stored as 0x9A (154) therefore returns as "-".
    if (c >= 127 && c <= 160) {
      switch (c) {
        case 127: case 129: c = '#'; break;
        case 128: c = '*'; break;
        case 130: c = '<'; break;
        case 131: case 159: c = '='; break;
        case 132: c = '>'; break;
        case 133: c = 'O'; break;
        case 138: case 139: case 156: case 157: c = '|'; break;
        case 140: case 141: case 154: case 155: c = '-'; break;
        case 160: c = 0x2FD; break;
        default: c = '+'; break;  // 134..137, 142..153, 158: frame corners and crossings
      }
    }
    utf8_append(out, c);
  }
  return out;
}
