// mkfont TYPEFACE OUTPUT: renders a 16 x 32 grey bitmap font (format 102) for
// the monitor window. Printable ASCII and Latin-1 come from the typeface; the
// blocks, frame pieces and marks the terminal expects are drawn by hand.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <vector>

#include "mkfont/glyphs.h"
#include "mkfont/lzw_encode.h"
#include "utilities/files.h"

namespace {

// Leaves g blank and returns false when the typeface has no glyph for the code or it fails to
// load. Otherwise the bitmap is centred by its advance, not by its inked width, so side bearings
// are kept.
bool render(FT_Face face, int code, int baseline, Glyph& g) {
  g.fill(0);
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
  const FT_Bitmap& b = face->glyph->bitmap;
  int advance = int(face->glyph->advance.x >> 6);
  int left = face->glyph->bitmap_left + (kGlyphWidth - advance) / 2;
  int top = baseline - face->glyph->bitmap_top;
  for (unsigned row = 0; row < b.rows; ++row)
    for (unsigned col = 0; col < b.width; ++col) {
      int x = left + int(col), y = top + int(row);
      // Ink outside the cell is cut off; without this test an x beyond the edge would land in a
      // neighbouring row.
      if (x < 0 || x >= kGlyphWidth || y < 0 || y >= kGlyphHeight) continue;
      g[size_t(y * kGlyphWidth + x)] = b.buffer[int(row) * b.pitch + int(col)];
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkfont TYPEFACE OUTPUT\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
    std::fprintf(stderr, "mkfont: cannot open typeface %s\n", argv[1]);
    return 1;
  }
  // Size the face so that one advance is exactly the cell width.
  FT_Load_Char(face, 'M', FT_LOAD_NO_SCALE);
  // Loaded without scaling, the advance is in font units, so it can be set against units_per_EM.
  // With 1000 units per em and an advance of 600, the size is 1706 in 1/64 pixels, about 26.7
  // pixels, since at 72 dpi a point is a pixel.
  long advance_units = face->glyph->advance.x;
  FT_F26Dot6 size = FT_F26Dot6(kGlyphWidth * 64.0 * face->units_per_EM / double(advance_units));
  FT_Set_Char_Size(face, 0, size, 72, 72);
  int ascender = int(face->size->metrics.ascender >> 6), descender = int(-face->size->metrics.descender >> 6);
  // Splits the spare height evenly above and below: ascender 22 and descender 6 leave 4 rows, so
  // the baseline is at 2 + 22 = 24.
  int baseline = (kGlyphHeight - ascender - descender) / 2 + ascender;

  std::vector<uint8_t> data;
  data.reserve(256 * kGlyphWidth * kGlyphHeight);
  for (int code = 0; code < 256; ++code) {
    Glyph g;
    bool typeface = (code >= 32 && code <= 126) || code >= 161;
    // A code without a glyph still adds a blank cell, so each code's bitmap stays at code * 512.
    if (typeface ? !render(face, code, baseline, g) : !drawn_glyph(code, g)) g.fill(0);
    data.insert(data.end(), g.begin(), g.end());
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  std::vector<uint8_t> packed = lzwcompress(data);
  // The header carries the unpacked size, 256 * 512 = 131072, high byte first, not the length of
  // the packed data.
  uint32_t size_field = uint32_t(data.size());
  std::vector<uint8_t> file = {16,  'q', 'v', 'f', 'n', 102,
                               uint8_t(size_field >> 24), uint8_t(size_field >> 16), uint8_t(size_field >> 8),
                               uint8_t(size_field), 0, 255, kGlyphWidth, kGlyphHeight, 0, 0};
  file.reserve(file.size() + packed.size());
  file.insert(file.end(), packed.begin(), packed.end());
  if (int error = setbinarytofile(argv[2], file)) {
    std::fprintf(stderr, "mkfont: cannot write %s: %s\n", argv[2], std::strerror(error));
    return 1;
  }
  return 0;
}
