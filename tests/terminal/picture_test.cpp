// Renders text and the frame glyphs into a PNG in the build tree, for a person
// to look at, and checks that the picture holds what was printed.
#include <cstdlib>
#include <filesystem>

#include "png_writer.h"
#include "utilities/utf8.h"
#include "terminal_fixture.h"

using Picture = TerminalTest;

TEST_F(Picture, MonitorScreenRendersToPng) {
  open_monitor();
  t_Print(0, "qv64 monitor: The quick brown fox jumps over the lazy dog 0123456789\r");
  t_Print(0, ":1000.100F  ABCDEF abcdef !\"#$%&'()*+,-./ <=>?@[\\]^_`{|}~\r");
  t_Print(0, "Latin-1: \u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df \u00e9\u00e8\u00ea \u00a9\u00ae\u00b0\u00b1\u00bd\r");
  std::string symbols = "Symbols 127..160: ";
  for (char32_t c = 127; c <= 160; ++c) utf8_append(symbols, c), symbols += ' ';
  t_Print(0, symbols + "\r");
  std::string blocks = "Blocks 0..14: ";
  t_Print(0, blocks);
  for (uint8_t c = 0; c <= 14; ++c) {
    t_PrintSymbol(0, c);
    t_CursorRight(0);
    t_CursorRight(0);
  }
  t_Print(0, "\r");
  t_Color(0, 13, 2);
  t_Print(0, "Yellow on blue ");
  t_Color(0, 12, 0);
  t_Inverse(0);
  t_Print(0, "inverse");
  t_Normal(0);
  t_Dialog(0, "Dialog", 20, 8, 60, 16);
  t_Print(0, "Inside the dialog box.");
  t_FullArea(0);
  t_WindowVisible(0, true);

  auto image = t_WindowImage(0);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->Width, 1280);
  EXPECT_EQ(image->Height, 800);
  std::filesystem::path out = std::filesystem::path(QV64_BUILD_RESOURCES).parent_path().parent_path() /
                              "tests" / "terminal" / "monitor_screen.png";
  std::filesystem::create_directories(out.parent_path());
  ASSERT_TRUE(png::write(out.string(), *image)) << out;

  // The first cell holds a green "q" on black: both colours occur in it.
  bool ink = false, paper = false;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t p = image->Pixels[size_t(y * 1280 + x)];
      ink |= p == 0xFF00FF00u;
      paper |= p == 0xFF000000u;
    }
  EXPECT_TRUE(ink && paper);
}
