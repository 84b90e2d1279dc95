/*
 * Exercises loading fonts from bytes and from the built font, the LZW packing of compressed fonts,
 * and the text conversions to and from the terminal's character set. Test fonts are assembled in
 * memory from a 16-byte header plus glyph data, so a single field can be spoilt at a time; a
 * refused font comes back with empty Data and a log message.
 */
#include <random>

#include "mkfont/lzw_encode.h"
#include "terminal_fixture.h"
#include "utilities/lzw.h"

using Fonts = TerminalTest;

namespace {

// Byte 0 holds the header length, byte 5 the format, byte 11 the last character code, bytes 12 and
// 13 the glyph's width and height.
std::vector<uint8_t> header(uint8_t format, uint8_t end, uint8_t w, uint8_t h) {
  return {16, 'q', 'v', 'f', 'n', format, 0, 0, 0, 0, 0, end, w, h, 0, 0};
}

}  // namespace

TEST_F(Fonts, CompressedDataIsDecoded) {
  // Width byte 9, then the 9-bit codes 65, 66, 256, 258.
  std::vector<uint8_t> file = header(102, 6, 7, 1);
  // These decode to A, B, AB and ABA. Code 258 arrives before its entry is complete, so the
  // decoder must build it from the previous string AB plus that string's own first letter.
  std::vector<uint8_t> packed = packbits({65, 66, 256, 258}, 9);
  file.push_back(9);
  file.insert(file.end(), packed.begin(), packed.end());
  // Seven glyphs of 7 x 1 are 49 bytes, more than 'ABABABA': refused.
  EXPECT_TRUE(t_FontFromBytes(file, "x").Data.empty());
  file[11] = 0;  // End 0: one glyph of seven bytes
  t_Font font = t_FontFromBytes(file, "x");
  EXPECT_EQ(std::string(font.Data.begin(), font.Data.end()), "ABABABA");
  // 102 marks compressed data of format 2, and the decoded font carries the plain number.
  EXPECT_EQ(font.Format, 2);
}

TEST_F(Fonts, BadHeadersAreRejected) {
  std::vector<uint8_t> good = header(2, 255, 16, 32);
  // 256 glyphs of 16 x 32 pixels at one byte each make 131072 bytes; one byte less is refused
  // below.
  good.resize(16 + 256 * 512, 0);
  EXPECT_EQ(t_FontFromBytes(good, "x").Data.size(), 131072u);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases = {
      {"empty", {}, "t_LoadFontResource: Could not load file „x“"},
      {"header longer than file", std::vector<uint8_t>(100, 200), "t_LoadFontResource: Invalid header size"},
      {"shorter than 14", {10, 'q', 'v', 'f', 'n', 2, 0, 0, 0, 0}, "t_LoadFontResource: Invalid header size"},
      {"wrong type", [] { auto b = header(2, 0, 1, 1); b[4] = 'x'; b.push_back(0); return b; }(),
       "t_LoadFontResource: Invalid file type"},
      {"zero width", [] { auto b = header(2, 0, 0, 8); b.resize(40, 0); return b; }(),
       "t_LoadFontResource: Invalid header size"},
      {"zero height", [] { auto b = header(2, 0, 8, 0); b.resize(40, 0); return b; }(),
       "t_LoadFontResource: Invalid header size"},
      {"short glyph data", std::vector<uint8_t>(good.begin(), good.end() - 1),
       "t_LoadFontResource: Invalid header size"},
  };
  for (const Case& c : cases) {
    log_capture_begin();
    t_Font font = t_FontFromBytes(c.bytes, "x");
    std::string log = log_capture_end();
    EXPECT_TRUE(font.Data.empty()) << c.name;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.name << ": " << log;
  }
}

TEST_F(Fonts, TheBuiltFontLoads) {
  t_Font font = t_LoadFontResource("MenloRegular 16x32.font");
  ASSERT_EQ(font.Data.size(), 131072u);
  EXPECT_EQ(font.Start, 0);
  EXPECT_EQ(font.End, 255);
  // Glyph 3 is ink above and paper below; the space is blank; 'A' has ink.
  auto glyph = [&](int code, int x, int y) { return font.Data[size_t(code * 512 + y * 16 + x)]; };
  EXPECT_EQ(glyph(3, 4, 4), 255);
  EXPECT_EQ(glyph(3, 4, 28), 0);
  EXPECT_EQ(glyph(12, 4, 4), 0);  // top-left and top-right show paper
  EXPECT_EQ(glyph(12, 4, 28), 255);
  int space_ink = 0, a_ink = 0;
  for (int i = 0; i < 512; ++i) {
    // Any trace of ink counts against the space, whereas the letter needs pixels above half
    // strength.
    space_ink += font.Data[size_t(32 * 512 + i)] != 0;
    a_ink += font.Data[size_t(65 * 512 + i)] > 128;
  }
  EXPECT_EQ(space_ink, 0);
  EXPECT_GT(a_ink, 20);
}

TEST_F(Fonts, EncoderRoundTrips) {
  std::mt19937 random(7);
  std::vector<std::vector<uint8_t>> inputs = {
      {'A'}, {'A', 'B', 'A', 'B', 'A', 'B', 'A'}, std::vector<uint8_t>(5000, 0), {}};
  std::vector<uint8_t> noise(20000);
  for (auto& b : noise) b = uint8_t(random() % 4 == 0 ? random() : 0);
  inputs.push_back(noise);
  for (const auto& input : inputs) {
    if (input.empty()) continue;
    std::vector<uint8_t> packed = lzwcompress(input);
    // The first byte is the code width, which unpackbits takes apart from the packed bits.
    std::vector<uint8_t> bits(packed.begin() + 1, packed.end());
    EXPECT_EQ(lzwdecode(unpackbits(bits, packed[0])), input) << input.size();
  }
}

TEST_F(Fonts, ConvertUniCode) {
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"Œuvre – Größe", "Oeuvre - Größe"},
      {"π≈1", "\u00f0\u007f1"},
      {"Æsop ø\n", "Aesop \u00f8\r"},
      {"e\u0301", "\u00e9"},  // composed first
      {"€ ™ ≤ ≥ “x”", "\u00a4 \u00a8 \u00c5 \u00c6 \"x\""},
  };
  // A character without a counterpart becomes 7F and is logged with its decimal code, as ≈ shows.
  // Line feeds turn into carriage returns.
  for (const Case& c : cases) EXPECT_EQ(t_ConvertUniCode(c.in), c.out) << c.in;
  EXPECT_NE(log_captured().find("t_ConvertUniCode: Missing Unicode ≈ = 8776"), std::string::npos);
}

TEST_F(Fonts, ConvertToHost) {
  EXPECT_EQ(t_ConvertToHost("\u0089\u008c\u008c\u008a"), "+--|");
  EXPECT_EQ(t_ConvertToHost("\u007f\u0080\u0082\u0083\u0084\u0085\u009f\u00a0a"), "#*<=>O=\u02fda");
}
