// mkscreenshot: draws a terminal capture with a qvfn font into a PNG.
//
//   mkscreenshot FONT OUTPUT.png [COLUMNS LINES] < capture
//
// The capture is text with SGR colour escapes (38;2 / 48;2 true colour,
// 0 reset, 7 inverse), as tmux capture-pane -e writes it. Each glyph is drawn
// at half the font's size, which keeps the picture small.
#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/fonts.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// The defaults, a light grey space on black, are what remains on lines the capture does not reach.
struct Cell {
  uint8_t Code = ' ';
  Rgb Ink{200, 200, 200};
  Rgb Paper{0, 0, 0};
};

// The colours in force while a capture is read. Inverse is kept as a flag and the colours are
// never swapped here, so code 27 can undo it and a colour set meanwhile goes to the right side.
struct Pen {
  Rgb Ink{200, 200, 200};
  Rgb Paper{0, 0, 0};
  bool Inverse = false;
};

void apply_sgr(const std::string& params, Pen& pen) {
  std::vector<int> p;
  std::stringstream in(params);
  // An empty parameter counts as 0, as terminals read it, so ";7" resets and then inverts.
  for (std::string part; std::getline(in, part, ';');) p.push_back(part.empty() ? 0 : std::stoi(part));
  // A sequence without parameters is a full reset.
  if (p.empty()) p.push_back(0);
  for (size_t k = 0; k < p.size(); ++k) {
    if (p[k] == 0) pen = Pen{};
    else if (p[k] == 7) pen.Inverse = true;
    else if (p[k] == 27) pen.Inverse = false;
    else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
      Rgb c{uint8_t(p[k + 2]), uint8_t(p[k + 3]), uint8_t(p[k + 4])};
      (p[k] == 38 ? pen.Ink : pen.Paper) = c;
      // Steps over the colour's arguments; otherwise the 7 in 38;2;7;0;0 would be taken for
      // inverse.
      k += 4;
    }
  }
}

// The pen is declared outside the line loop, so colours carry over from one line to the next until
// an escape changes them.
std::vector<std::vector<Cell>> read_capture(std::istream& in, int columns, int lines) {
  std::vector<std::vector<Cell>> grid(lines, std::vector<Cell>(columns));
  Pen pen;
  std::string line;
  for (int l = 0; l < lines && std::getline(in, line); ++l) {
    std::string text;  // the characters of the line, in the terminal's character set
    std::vector<Pen> pens;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        size_t end = line.find_first_of("ABCDEFGHJKSTfmhlr", i + 2);
        // A sequence that the line end cuts off drops the rest of that line.
        if (end == std::string::npos) break;
        // Other sequences are skipped without effect.
        if (line[end] == 'm') apply_sgr(line.substr(i + 2, end - i - 2), pen);
        i = end + 1;
        continue;
      }
      // Takes in the continuation bytes, those of the form 10xxxxxx, so ö (C3 B6) is converted as
      // one piece of two bytes.
      size_t n = 1;  // one UTF-8 character
      while (i + n < line.size() && (uint8_t(line[i + n]) & 0xC0) == 0x80) ++n;
      std::string converted = t_ConvertUniCode(line.substr(i, n));
      // Each converted byte gets its own pen, which keeps text and pens the same length however
      // many bytes come back.
      for (char c : converted) {
        text += c;
        pens.push_back(pen);
      }
      i += n;
    }
    for (int c = 0; c < columns && c < int(text.size()); ++c) {
      Cell& cell = grid[l][c];
      cell.Code = uint8_t(text[c]);
      cell.Ink = pens[c].Inverse ? pens[c].Paper : pens[c].Ink;
      cell.Paper = pens[c].Inverse ? pens[c].Ink : pens[c].Paper;
    }
    // Blank cells to the right take the line's last colours.
    for (int c = int(text.size()); c < columns; ++c) grid[l][c].Paper = pen.Inverse ? pen.Ink : pen.Paper;
  }
  return grid;
}

void put32(std::string& s, uint32_t v) {
  for (int k = 3; k >= 0; --k) s += char(v >> (8 * k));
}

// The length field counts the data alone, while the checksum covers the type and the data, so the
// two are joined first.
void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  put32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += char(0);  // no filter
    raw.append(reinterpret_cast<const char*>(&rgb[size_t(y) * width * 3]), size_t(width) * 3);
  }
  // The worst-case size for the buffer; compress2 replaces it with the real one, to which the
  // string is then cut.
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                uLong(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(size);
  std::string header;
  put32(header, uint32_t(width));
  put32(header, uint32_t(height));
  // The explicit length is needed because the bytes contain zeros, at which a plain C string would
  // end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out << png;
  return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: mkscreenshot FONT OUTPUT.png [COLUMNS LINES] < capture\n");
    return 2;
  }
  std::ifstream fontFile(argv[1], std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(fontFile), std::istreambuf_iterator<char>()};
  t_Font font = t_FontFromBytes(bytes, argv[1]);
  if (font.Data.empty() || font.Format != 2) {
    std::fprintf(stderr, "mkscreenshot: %s is no grey qvfn font\n", argv[1]);
    return 1;
  }
  int columns = argc == 5 ? std::stoi(argv[3]) : 80, lines = argc == 5 ? std::stoi(argv[4]) : 25;
  auto grid = read_capture(std::cin, columns, lines);

  // A 16 x 32 font gives 8 x 16 cells, so 80 columns by 25 lines make a picture of 640 x 400.
  int gw = int(font.Width) / 2, gh = int(font.Height) / 2;  // half size: 2 x 2 font pixels to one
  int width = columns * gw, height = lines * gh;
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  for (int l = 0; l < lines; ++l) {
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = grid[l][c];
      // Codes past the font's last glyph are drawn as plain paper, and the glyph pointer is then
      // not read.
      bool drawable = cell.Code <= font.End;
      const uint8_t* glyph = font.Data.data() + size_t(cell.Code) * size_t(font.Width * font.Height);
      for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
          int grey = 0;
          if (drawable)
            for (int dy = 0; dy < 2; ++dy)
              for (int dx = 0; dx < 2; ++dx) grey += glyph[(2 * y + dy) * font.Width + 2 * x + dx];
          // The mean coverage of the four font pixels, which smooths the edges at half size.
          grey /= 4;
          uint8_t* p = &rgb[(size_t(l * gh + y) * width + size_t(c * gw + x)) * 3];
          // Mixes by coverage: 0 gives paper and 255 gives ink. Ink 200 on paper 0 at coverage 128
          // becomes 100.
          for (int k = 0; k < 3; ++k) p[k] = uint8_t((cell.Paper[k] * (255 - grey) + cell.Ink[k] * grey) / 255);
        }
      }
    }
  }
  if (!write_png(argv[2], width, height, rgb)) {
    std::fprintf(stderr, "mkscreenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
