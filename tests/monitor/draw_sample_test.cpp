// The library sample "draw", typed into the monitor line by line and called:
// its picture in window 0 is checked by the colours at chosen points.
#include <fstream>

#include "host/headless/headless.h"
#include "monitor_fixture.h"
#include "terminal/graphics_unit.h"
#include "terminal/terminal.h"

namespace {

class DrawSample : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    host_.SetResourceFolder(QV64_BUILD_RESOURCES);
    host_Install(&host_);
    t_ResetTerminal();
    t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
    ASSERT_TRUE(t_Windows[0].Initialized) << log_captured();
    cpu68_InitCore0Table();
    cpu68_InstallGraphicsUnit(&t_GraphicsUnit());
  }
  // The run's instruction counts would show in the listings of later tests.
  void TearDown() override {
    cpu68_ClearStatistics();
    cpu68_InstallGraphicsUnit(nullptr);
    t_ResetTerminal();
    host_Install(nullptr);
    MonitorTest::TearDown();
  }
  HeadlessHost host_;
};

// Packed as g_Scrn returns it: alpha, red, green and blue from the low byte up.
constexpr int64_t rgb(int64_t r, int64_t g, int64_t b) { return r << 8 | g << 16 | b << 24; }

TEST_F(DrawSample, DrawsItsPicture) {
  std::ifstream in(QV64_LIBRARY_SOURCE "draw.mon");
  ASSERT_TRUE(in.good());
  for (std::string line; std::getline(in, line);)
    if (line.empty() || line[0] != ';') run(line);
  run("");
  run("1000G");

  struct Probe {
    const char* what;
    int64_t x, y, colour;
  };
  const Probe probes[] = {
      {"rectangle, left edge", 64, 200, rgb(255, 0, 0)},
      {"rectangle, bottom edge", 300, 352, rgb(255, 0, 0)},
      {"inside the rectangle, below the diagonal", 100, 300, rgb(0, 0, 0)},
      {"the diagonal's middle", 256, 224, rgb(0, 255, 0)},
      {"filled rectangle", 600, 200, rgb(0, 0, 255)},
      {"filled rectangle's corner", 704, 352, rgb(0, 0, 255)},
      {"beside the filled rectangle", 705, 200, rgb(0, 0, 0)},
      {"filled oval's centre", 992, 288, rgb(255, 255, 0)},
      {"outside the filled oval, in its box", 772, 100, rgb(0, 0, 0)},
      {"oval outline, top", 384, 384, rgb(255, 255, 255)},
      {"inside the oval outline", 384, 470, rgb(0, 0, 0)},
      {"oval outline, bottom", 384, 561, rgb(255, 255, 255)},
  };
  for (const Probe& p : probes) EXPECT_EQ(g_Scrn(0, p.x, p.y, g_ScrnForm::Colour), p.colour) << p.what;

  // Low-resolution blocks: two rows across, one column down.
  EXPECT_EQ(t_Scrn(0, 10, 44), 9);
  EXPECT_EQ(t_Scrn(0, 10, 45), 12);
  EXPECT_EQ(t_Scrn(0, 42, 47), 13);
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), 'q');
  EXPECT_EQ(t_ScrnAsc(0, 6, 1), 'd');
}

}  // namespace
