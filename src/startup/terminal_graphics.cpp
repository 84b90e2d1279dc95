/*
 * Decides how a terminal can show guest graphics and produces the escape sequences for it. The
 * terminal's replies settle the mode; comparing the picture with what the text planes alone would
 * look like finds the cells that hold drawing. Parts of the picture can then be scaled and encoded
 * as sixel data, kitty commands or half blocks. The functions keep nothing between calls, so their
 * results depend only on their arguments.
 */
#include "startup/terminal_graphics.h"

#include <array>
#include <map>
#include <unordered_map>

#include "terminal/deferred.h"


// Any unknown name falls back to half blocks. The caller handles "auto" before coming here.
startup_GraphicsMode startup_GraphicsModeNamed(const std::string& name) {
  if (name == "off") return startup_GraphicsMode::Off;
  if (name == "sixel") return startup_GraphicsMode::Sixel;
  if (name == "kitty") return startup_GraphicsMode::Kitty;
  return startup_GraphicsMode::Blocks;
}

// Separates the terminal's replies from keys typed meanwhile, which stay in Rest in their order.
// Complete is set by the device attributes alone, so a kitty answer by itself does not end the
// wait.
startup_GraphicsAnswer startup_GraphicsReplies(const std::string& bytes) {
  startup_GraphicsAnswer answer;
  bool kitty = false, sixel = false;
  size_t k = 0;
  while (k < bytes.size()) {
    // A kitty graphics answer: ESC _ G ... ESC backslash.
    if (bytes.compare(k, 3, "\x1b_G") == 0) {
      size_t end = bytes.find("\x1b\\", k + 3);
      if (end == std::string::npos) break;  // not all here yet: left as it is
      std::string body = bytes.substr(k + 3, end - k - 3);
      size_t semicolon = body.find(';');
      if (semicolon != std::string::npos && body.compare(semicolon + 1, 2, "OK") == 0) kitty = true;
      k = end + 2;
      continue;
    }
    // The primary device attributes: ESC [ ? n ; n ... c.
    if (bytes.compare(k, 3, "\x1b[?") == 0) {
      size_t end = k + 3;
      while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
      if (end < bytes.size() && bytes[end] == 'c') {
        // The added semicolons let 4 match only as a whole number: "62;4;6" contains ";4;" once
        // wrapped, "64;14" does not.
        std::string list = ";" + bytes.substr(k + 3, end - k - 3) + ";";
        if (list.find(";4;") != std::string::npos) sixel = true;
        answer.Complete = true;
        k = end + 1;
        continue;
      }
    }
    // A byte that starts no finished reply is passed on, and the scan resumes at the one after it.
    answer.Rest += bytes[k++];
  }
  answer.Rest += bytes.substr(k);
  // A terminal that offers both is given kitty.
  answer.Mode = kitty ? startup_GraphicsMode::Kitty : sixel ? startup_GraphicsMode::Sixel : startup_GraphicsMode::Blocks;
  return answer;
}

// One flag a cell, line by line from the top left. Both planes must hold columns times lines
// bytes; an unusable font or a picture smaller than the text area gives an empty result.
std::vector<bool> startup_GraphicCells(const t_Window& w, const uint8_t* textPlane, const uint8_t* colourPlane,
                                       const t_Image& picture) {
  const t_Font& f = w.Font;
  int64_t fw = f.Width, fh = f.Height, columns = w.TextWidth, lines = w.TextHeight;
  if (fw <= 0 || fh <= 0 || columns <= 0 || lines <= 0 || picture.Width < fw * columns ||
      picture.Height < fh * lines || int64_t(picture.Pixels.size()) < picture.Width * picture.Height)
    return {};
  // The shades of each colour pair met, worked out once.
  std::unordered_map<uint8_t, std::array<uint32_t, 256>> shades;
  std::vector<bool> drawn(size_t(columns * lines));
  for (int64_t line = 0; line < lines; ++line) {
    for (int64_t column = 0; column < columns; ++column) {
      size_t cell = size_t(line * columns + column);
      uint8_t code = textPlane[cell], colour = colourPlane[cell];
      auto found = shades.find(colour);
      if (found == shades.end()) {
        uint32_t table[256];
        t_GlyphShades(w.BitDepth, colour >> 4, colour & 15, table);
        found = shades.emplace(colour, std::array<uint32_t, 256>{}).first;
        std::copy(std::begin(table), std::end(table), found->second.begin());
      }
      const std::array<uint32_t, 256>& shade = found->second;
      // A code without a glyph leaves the cell as it was: only paper is text.
      bool glyph = f.Format == 2 && code >= f.Start && code <= f.End &&
                   size_t(code + 1) * size_t(fw * fh) <= f.Data.size();
      // Glyphs are found by the code itself, not by its distance from Start: in an 8 x 16 font,
      // code 65 begins at byte 65 * 128 = 8320.
      const uint8_t* coverage = glyph ? f.Data.data() + size_t(code) * size_t(fw * fh) : nullptr;
      bool differs = false;
      for (int64_t j = 0; j < fh && !differs; ++j) {
        const uint32_t* row = picture.Pixels.data() + (line * fh + j) * picture.Width + column * fw;
        for (int64_t i = 0; i < fw; ++i) {
          uint32_t want = shade[coverage ? coverage[j * fw + i] : 0];
          // The picture's top byte is ignored but the shade's is not, so the shades must come with
          // a clear top byte. One differing pixel settles the cell.
          if ((row[i] & 0xFFFFFFu) != want) {
            differs = true;
            break;
          }
        }
      }
      drawn[cell] = differs;
    }
  }
  return drawn;
}

// Each output pixel is the average of the source pixels its area covers. Source positions outside
// the picture are left out of the average.
t_Image startup_ScaledPart(const t_Image& picture, int64_t x, int64_t y, int64_t width, int64_t height,
                           int64_t outWidth, int64_t outHeight) {
  t_Image out;
  if (outWidth <= 0 || outHeight <= 0 || width <= 0 || height <= 0) return out;
  out.Width = outWidth;
  out.Height = outHeight;
  out.Pixels.resize(size_t(outWidth * outHeight));
  for (int64_t oy = 0; oy < outHeight; ++oy) {
    // Shrinking 10 rows to 4, output row 1 averages source rows 2 to 4. When enlarging, both ends
    // can fall on the same row; the maximum then keeps one row in the box, so rows repeat.
    int64_t y0 = y + oy * height / outHeight, y1 = std::max(y + (oy + 1) * height / outHeight, y0 + 1);
    for (int64_t ox = 0; ox < outWidth; ++ox) {
      int64_t x0 = x + ox * width / outWidth, x1 = std::max(x + (ox + 1) * width / outWidth, x0 + 1);
      uint64_t r = 0, g = 0, b = 0, n = 0;
      for (int64_t sy = y0; sy < y1; ++sy) {
        if (sy < 0 || sy >= picture.Height) continue;
        for (int64_t sx = x0; sx < x1; ++sx) {
          if (sx < 0 || sx >= picture.Width) continue;
          uint32_t p = picture.Pixels[size_t(sy * picture.Width + sx)];
          r += (p >> 16) & 255, g += (p >> 8) & 255, b += p & 255, ++n;
        }
      }
      // A box wholly outside the picture has no pixels; dividing by 1 instead of 0 makes it black.
      if (n == 0) n = 1;
      out.Pixels[size_t(oy * outWidth + ox)] =
          0xFF000000u | uint32_t((r + n / 2) / n) << 16 | uint32_t((g + n / 2) / n) << 8 | uint32_t((b + n / 2) / n);
    }
  }
  return out;
}

namespace {

// A run of n equal sixel characters.
void sixel_run(std::string& out, char c, int64_t n) {
  // The repeat form "!4c" is shorter than four characters, while for three it would save nothing.
  if (n >= 4) {
    out += '!' + std::to_string(n) + c;
  } else {
    out.append(size_t(n), c);
  }
}

// Sixel colour components run from 0 to 100: 255 gives 100 and 51 gives 20.
int percent(uint32_t component) { return int((component * 100 + 127) / 255); }

}  // namespace

std::string startup_SixelImage(const t_Image& picture) {
  int64_t width = picture.Width, height = picture.Height;
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  // Colour registers: the picture's own colours in order of appearance.
  std::map<uint32_t, int> registers;
  std::vector<uint32_t> colours;
  for (uint32_t p : picture.Pixels) {
    p &= 0xFFFFFFu;
    // A new colour gets the next free number, and a known one keeps its own, so numbers always
    // match positions in the list.
    if (registers.emplace(p, int(colours.size())).second) colours.push_back(p);
    // The 257th colour already proves that the registers do not suffice, so the rest need not be
    // looked at.
    if (colours.size() > 256) break;
  }
  std::vector<int> index(picture.Pixels.size());
  if (colours.size() <= 256) {
    for (size_t k = 0; k < index.size(); ++k) index[k] = registers[picture.Pixels[k] & 0xFFFFFFu];
  } else {
    // Too many: the nearest of 6 levels a component.
    colours.clear();
    for (int k = 0; k < 216; ++k) {
      auto level = [](int l) { return uint32_t(l * 51); };
      colours.push_back(level(k / 36) << 16 | level(k / 6 % 6) << 8 | level(k % 6));
    }
    auto six = [](uint32_t c) { return int((c * 5 + 127) / 255); };
    for (size_t k = 0; k < index.size(); ++k) {
      uint32_t p = picture.Pixels[k];
      // Red 255, green 100, blue 0 become levels 5, 2, 0 and index 5 * 36 + 2 * 6 + 0 = 192, which
      // the table above holds as 255, 102, 0. Both must use the same order of components.
      index[k] = six((p >> 16) & 255) * 36 + six((p >> 8) & 255) * 6 + six(p & 255);
    }
  }
  for (size_t k = 0; k < colours.size(); ++k) {
    uint32_t c = colours[k];
    out += "#" + std::to_string(k) + ";2;" + std::to_string(percent(c >> 16 & 255)) + ";" +
           std::to_string(percent(c >> 8 & 255)) + ";" + std::to_string(percent(c & 255));
  }
  // Bands of six rows; in each, one pass a colour it uses, back to the band's
  // start ("$") between passes and to the next band ("-") after them.
  std::vector<uint8_t> bits(static_cast<size_t>(width));
  for (int64_t top = 0; top < height; top += 6) {
    std::vector<bool> used(colours.size());
    for (int64_t y = top; y < std::min(top + 6, height); ++y)
      for (int64_t x = 0; x < width; ++x) used[size_t(index[size_t(y * width + x)])] = true;
    bool first = true;
    for (size_t c = 0; c < colours.size(); ++c) {
      if (!used[c]) continue;
      for (int64_t x = 0; x < width; ++x) {
        uint8_t b = 0;
        // The lowest bit is the top row. In a last band of fewer than six rows the missing ones
        // stay 0.
        for (int64_t k = 0; k < 6 && top + k < height; ++k)
          if (index[size_t((top + k) * width + x)] == int(c)) b |= uint8_t(1 << k);
        bits[size_t(x)] = b;
      }
      // Columns left off here are still painted, since every pixel belongs to the pass of some
      // colour.
      int64_t last = width;
      while (last > 0 && bits[size_t(last - 1)] == 0) --last;  // no trailing empty columns
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(c);
      for (int64_t x = 0; x < last;) {
        int64_t run = 1;
        while (x + run < last && bits[size_t(x + run)] == bits[size_t(x)]) ++run;
        // Rows 0 and 2 set give bits 5 and the character 63 + 5 = 68, "D".
        sixel_run(out, char(63 + bits[size_t(x)]), run);
        x += run;
      }
    }
    // None after the last band, as it would begin another one below the picture.
    if (top + 6 < height) out += '-';
  }
  return out + "\x1b\\";
}

namespace {

std::string base64(const std::vector<uint8_t>& data) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t k = 0; k < data.size(); k += 3) {
    // Missing bytes count as zero and their digits become "=": the single byte 0x4D gives "TQ==".
    uint32_t v = uint32_t(data[k]) << 16;
    if (k + 1 < data.size()) v |= uint32_t(data[k + 1]) << 8;
    if (k + 2 < data.size()) v |= data[k + 2];
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += k + 1 < data.size() ? digits[v >> 6 & 63] : '=';
    out += k + 2 < data.size() ? digits[v & 63] : '=';
  }
  return out;
}

}  // namespace

std::string startup_KittyImage(const t_Image& picture, int64_t columns, int64_t rows) {
  std::vector<uint8_t> rgb;
  rgb.reserve(picture.Pixels.size() * 3);
  for (uint32_t p : picture.Pixels) {
    rgb.push_back(uint8_t(p >> 16));
    rgb.push_back(uint8_t(p >> 8));
    rgb.push_back(uint8_t(p));
  }
  std::string data = base64(rgb);
  // The protocol's limit for one command. Being a multiple of four, it also keeps each group of
  // base64 digits whole.
  const size_t piece = 4096;
  std::string out;
  for (size_t at = 0; at < data.size() || at == 0; at += piece) {
    bool more = at + piece < data.size();
    out += "\x1b_G";
    // Only the first piece describes the image; later ones carry just the m flag, 1 until the
    // last. C=1 leaves the cursor in place, and q=2 silences replies, which would otherwise arrive
    // among the keys.
    if (at == 0)
      out += "a=T,f=24,s=" + std::to_string(picture.Width) + ",v=" + std::to_string(picture.Height) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",C=1,q=2,";
    out += more ? "m=1;" : "m=0;";
    out += data.substr(at, piece);
    out += "\x1b\\";
    if (data.empty()) break;
  }
  return out;
}

// Deletes the images touching this screen row. The capital Y also frees their data, where a small
// one would remove only the placements.
std::string startup_KittyClearRow(int64_t row) {
  return "\x1b_Ga=d,d=Y,y=" + std::to_string(row) + ",q=2\x1b\\";
}

// The character fills the upper half with the ink and leaves the lower half to the paper, so one
// cell shows two pixels. Both colours stay set afterwards, and text that follows must set its own.
std::string startup_HalfBlock(uint32_t top, uint32_t bottom) {
  auto rgb = [](uint32_t c) {
    return std::to_string(c >> 16 & 255) + ";" + std::to_string(c >> 8 & 255) + ";" + std::to_string(c & 255);
  };
  return "\x1b[38;2;" + rgb(top) + ";48;2;" + rgb(bottom) + "m\u2580";
}
