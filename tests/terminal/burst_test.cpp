// Output drawn in bursts: the picture and the text screen after long output
// must be byte for byte those of drawing every cell as it is printed.
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "terminal/deferred.h"
#include "terminal_fixture.h"

namespace {

struct Snapshot {
  std::vector<uint8_t> Graphic, Text;
  int64_t Hpos = 0, Vpos = 0;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(uint8_t window) {
  const t_Window& w = t_Windows[window];
  Snapshot s;
  s.Graphic.assign(t_memory + w.MemoryStart, t_memory + w.MemoryEnd + 1);
  s.Text.assign(t_memory + w.TextMemoryStart, t_memory + w.TextMemoryEnd + 1);
  s.Hpos = w.TextHpos, s.Vpos = w.TextVpos;
  return s;
}

// Pixels no glyph has drawn yet, so that any that should have moved with a
// scroll and did not (or the other way round) show.
void noise(const t_Window& w) {
  std::mt19937 random(7);
  for (int64_t a = w.MemoryStart; a <= w.MemoryEnd; ++a) t_memory[a] = uint8_t(random());
}

// Lines of varied length, some longer than the screen is wide.
std::string listing(int lines) {
  std::string s;
  for (int n = 0; n < lines; ++n) {
    int length = (n * 37) % 97;
    for (int c = 0; c < length; ++c) s += char('!' + (n + c) % 94);
    s += '\r';
  }
  return s;
}

struct Case {
  std::string name;
  std::function<void()> open;   // opens window 0
  std::function<void()> print;  // the output
};

t_Font monitor_font() { return t_LoadFontResource("MenloRegular 16x32.font"); }

void open_text(int64_t depth) {
  t_InitWindow(0, depth, 80, 25, 16, "MenloRegular 16x32.font");
}

}  // namespace

using Bursts = TerminalTest;

TEST_F(Bursts, FinalPictureEqualsDrawingLineByLine) {
  std::vector<Case> cases;
  for (int64_t depth : {1, 4, 8, 16, 24, 32})
    cases.push_back({"full screen at " + std::to_string(depth) + " bits", [depth] { open_text(depth); }, [] { t_Print(0, listing(300)); }});
  cases.push_back({"monitor output", [] { open_text(24); }, [] {
                     std::string s = listing(120);
                     t_PrintSmart(0, std::vector<uint8_t>(s.begin(), s.end()));
                   }});
  // The monitor's printer writes runs of plain characters at once.
  auto smart = [](const std::string& s) { t_PrintSmart(0, std::vector<uint8_t>(s.begin(), s.end())); };
  cases.push_back({"monitor output, part of the columns", [] { open_text(4); }, [smart] {
                     t_Area(0, 5, 3, 60, 20);
                     smart(listing(60));
                   }});
  cases.push_back({"monitor output, colours and inverse", [] { open_text(24); }, [smart] {
                     std::string s = listing(20) + "ab\x0F" + listing(3) + "\x0E\x1B" "Ccd\x1B" "Ref\x11gh";
                     smart(s + "\x1E\x1E\x1D\x1F" + listing(4) + "\x13" + listing(30) + "\x12tab\x14" + listing(5));
                   }});
  cases.push_back({"monitor output, codes the font lacks", [] {
                     t_Font f = monitor_font();
                     f.Start = 32, f.End = 126;
                     t_InitWindow(0, 24, false, 16 * 30, 32 * 8, 0, 0, f, true);
                   }, [smart] {
                     std::string s;
                     for (int n = 0; n < 40; ++n) s += listing(2) + "\x7F\x80\xFF" + char(n + 32);
                     smart(s);
                   }});
  cases.push_back({"monitor output, window wider than its columns", [] {
                     t_InitWindow(0, 24, false, 16 * 20 + 9, 32 * 6 + 5, 0, 0, monitor_font(), true);
                   }, [smart] { smart(listing(50)); }});
  cases.push_back({"part of the lines", [] { open_text(24); }, [] {
                     t_Area(0, 1, 5, 80, 15);
                     t_Print(0, listing(60));
                   }});
  cases.push_back({"part of the columns", [] { open_text(4); }, [] {
                     t_Area(0, 5, 3, 60, 20);
                     t_Print(0, listing(60));
                   }});
  cases.push_back({"control codes, colours, modes", [] { open_text(24); }, [] {
                     std::string s = listing(40);
                     // scroll down and up, clear, inverse, escape colours and tabs, mode 3
                     s += "\x16\x16\x1E\x1E\x1E\x17\x0Fxyz\x0E\x1B" "Cab\x1B" "Rcd\x1Bkef\x03\x19\x1E\x1E\x1E";
                     s += listing(30) + "\x1D\x0C" + listing(5) + "\x1Btwo\x0B\x1B" "e end\r\r";
                     t_Print(0, s);
                   }});
  cases.push_back({"scroll down at the top", [] { open_text(8); }, [] {
                     t_Print(0, listing(10));
                     std::string up(40, '\x1E');
                     t_Print(0, up + "top" + listing(3) + std::string(30, '\x16') + listing(50));
                   }});
  cases.push_back({"output not drawn", [] { open_text(24); }, [] {
                     t_Windows[0].TextRedirectOutput = 0;  // scrolls move pixels, blanks draw nothing
                     t_Print(0, std::string(40 * 80 + 7, 'x'));
                     t_Windows[0].TextRedirectOutput = 1;
                     t_Print(0, listing(3));
                   }});
  cases.push_back({"window wider than its columns", [] {
                     t_InitWindow(0, 24, false, 16 * 20 + 9, 32 * 6 + 5, 0, 0, monitor_font(), true);
                   }, [] { t_Print(0, listing(50)); }});
  cases.push_back({"codes the font lacks", [] {
                     t_Font f = monitor_font();
                     f.Start = 32, f.End = 126;
                     t_InitWindow(0, 24, false, 16 * 30, 32 * 8, 0, 0, f, true);
                   }, [] {
                     std::string s;
                     for (int n = 0; n < 40; ++n) s += listing(2) + "\x7F\x80\xFF" + char(n + 32);
                     t_Print(0, s);
                   }});
  cases.push_back({"scroll lock", [] { open_text(24); }, [] {
                     t_Windows[0].ScrollLock = true;
                     t_Print(0, listing(60));
                   }});

  for (const Case& c : cases) {
    Snapshot expected;
    for (bool deferred : {false, true}) {
      t_ResetTerminal();
      t_DeferEnable(deferred);
      c.open();
      ASSERT_TRUE(t_TextUsable(0)) << c.name;
      noise(t_Windows[0]);
      c.print();
      if (!deferred) {
        expected = snapshot(0);
        continue;
      }
      Snapshot got = snapshot(0);
      EXPECT_TRUE(got.Graphic == expected.Graphic) << c.name << ": picture differs";
      EXPECT_TRUE(got.Text == expected.Text) << c.name << ": text block differs";
      EXPECT_EQ(got.Hpos, expected.Hpos) << c.name;
      EXPECT_EQ(got.Vpos, expected.Vpos) << c.name;
    }
  }
}

TEST_F(Bursts, GlyphsWaitUntilTheBurstEndsOrIsFlushed) {
  open_monitor();
  const t_Window& w = t_Windows[0];
  std::vector<uint8_t> blank(t_memory + w.MemoryStart, t_memory + w.MemoryEnd + 1);
  auto picture_changed = [&] { return !std::equal(blank.begin(), blank.end(), t_memory + w.MemoryStart); };

  ASSERT_TRUE(t_DeferBegin(0));
  ASSERT_TRUE(t_DeferBegin(0));  // a nested burst joins the outer one
  t_PrintSymbol(0, 'A', 1, 1);
  EXPECT_EQ(char_at(0, 1, 1), 'A');  // the text block is written at once
  EXPECT_FALSE(picture_changed());
  t_DeferEnd(0);
  EXPECT_FALSE(picture_changed());

  // Another thread prints at once while this one holds the burst.
  bool other = true;
  std::thread([&] { other = t_DeferBegin(0); }).join();
  EXPECT_FALSE(other);

  t_DeferFlushAll();  // what a pause does before it waits for the user
  EXPECT_TRUE(picture_changed());
  t_PrintSymbol(0, 'B', 2, 1);
  t_DeferEnd(0);
  std::vector<uint8_t> after(t_memory + w.MemoryStart, t_memory + w.MemoryEnd + 1);

  t_ResetTerminal();
  t_DeferEnable(false);
  open_monitor();
  t_PrintSymbol(0, 'A', 1, 1);
  t_PrintSymbol(0, 'B', 2, 1);
  EXPECT_TRUE(std::equal(after.begin(), after.end(), t_memory + t_Windows[0].MemoryStart));
}

// Glyphs are kept as drawn pixels for the last colours: the picture still
// follows every change of the font's coverage and of the colours.
TEST_F(Bursts, DrawnGlyphsFollowFontAndColours) {
  for (int64_t depth : {8, 16, 24, 32}) {
    t_ResetTerminal();
    open_monitor(0, depth);
    t_Window& w = t_Windows[0];
    const int64_t fw = w.Font.Width, fh = w.Font.Height, bytes = depth / 8;
    // The colour a cell's pixel shows, as 0xRRGGBB (grey at 8 and 16 bits).
    auto shown = [&](int64_t column, int64_t x, int64_t y) {
      const uint8_t* p = t_memory + w.MemoryStart + ((y * w.Width) + (column - 1) * fw + x) * bytes;
      if (depth == 8) return uint32_t(p[0]) * 0x010101u;
      if (depth == 16) return uint32_t(p[1]) * 0x010101u;
      const uint8_t* q = p + (depth == 32 ? 1 : 0);
      return uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
    };
    auto expect_glyph = [&](int64_t column, uint8_t code, int ink, int paper, const std::string& what) {
      uint32_t shades[256];
      t_GlyphShades(depth, ink, paper, shades);
      const uint8_t* coverage = w.Font.Data.data() + size_t(code) * size_t(fw * fh);
      int wrong = 0;
      for (int64_t y = 0; y < fh; ++y)
        for (int64_t x = 0; x < fw; ++x) wrong += shown(column, x, y) != shades[coverage[y * fw + x]];
      EXPECT_EQ(wrong, 0) << depth << " bits, " << what;
    };
    t_PrintSymbol(0, 'A', 0x1E, 1, 1);
    t_PrintSymbol(0, 'A', 0x1E, 2, 1);  // the second time from what was kept
    expect_glyph(1, 'A', 1, 14, "first A");
    expect_glyph(2, 'A', 1, 14, "second A");
    uint8_t* a = w.Font.Data.data() + size_t('A') * size_t(fw * fh);
    for (int64_t k = 0; k < fw * fh; k += 3) a[k] = uint8_t(255 - a[k]);  // the font changes in place
    t_PrintSymbol(0, 'A', 0x1E, 3, 1);
    expect_glyph(3, 'A', 1, 14, "A after the font changed");
    t_PrintSymbol(0, 'A', 0x52, 4, 1);
    expect_glyph(4, 'A', 5, 2, "A in other colours");
  }
}
