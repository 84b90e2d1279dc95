// The graphics unit's instructions on window 0.
#include <vector>

#include "guest.h"
#include "host/headless/headless.h"
#include "terminal/graphics_unit.h"
#include "terminal/terminal.h"

namespace {

// Runs the 0x01 0x30..0x46 instructions one at a time on a guest core and compares their effect
// with the terminal's state. Operands travel through guest registers R0 to R3, and results come
// back in R2 or R3 or are read from window 0 directly. The fixture connects a headless host and
// the graphics unit to the core, but opens no window; a test that needs one calls the open helper
// first.
class GraphicsUnit : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    host_.SetResourceFolder(QV64_BUILD_RESOURCES);
    host_Install(&host_);
    t_ResetTerminal();
    cpu68_InstallGraphicsUnit(&t_GraphicsUnit());
  }
  void TearDown() override {
    // Undone in reverse order of SetUp, so the terminal is reset while its host is still
    // installed, and the host pointer is cleared before host_ is destroyed.
    cpu68_InstallGraphicsUnit(nullptr);
    t_ResetTerminal();
    host_Install(nullptr);
    Guest::TearDown();
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  static void open() {
    t_InitWindow(0, 32, 80, 25, 16, "MenloRegular 16x32.font");
    ASSERT_TRUE(t_Windows[0].Initialized) << log_captured();
  }
  // Runs GPUSET v, n then GPUGET n into R2.
  static void set_register(int64_t n, int64_t v) {
    set(0, v);
    set(1, n);
    // The number is the address that (R1) designates, so R1 holds n itself. R0 and R1 are
    // overwritten: load other operands after this call.
    exec({0x01, 0x30, R(0), At(1)});
  }
  static int64_t get_register(int64_t n) {
    set(1, n);
    set(2, -1);
    // R2 starts at -1 so that an instruction that stores nothing cannot pass with an old value.
    exec({0x01, 0x31, At(1), R(2)});
    return get(2);
  }
  HeadlessHost host_;
};

TEST_F(GraphicsUnit, EveryCommandNeedsWindow0) {
  const std::vector<std::vector<int>> commands = {
      {0x01, 0x30, R(0), At(1)}, {0x01, 0x31, At(1), R(2)}, {0x01, 0x32, R(0), R(0), R(0)},
      {0x01, 0x33, R(0), R(0), R(2)}, {0x01, 0x34, R(0)}, {0x01, 0x35}, {0x01, 0x36, R(0), R(0)},
      {0x01, 0x37, R(0), R(0), R(0)}, {0x01, 0x38, R(0), R(0), R(0)}, {0x01, 0x39, R(0), R(0), R(2)},
      {0x01, 0x40, R(0), R(0)}, {0x01, 0x41, R(0), R(0)}, {0x01, 0x42, R(0), R(0)}, {0x01, 0x43, R(0), R(0)},
      {0x01, 0x44, R(0), R(0)}, {0x01, 0x45, R(0), R(0)}, {0x01, 0x46, R(0), R(0), R(2)},
  };
  for (const auto& bytes : commands) {
    // Only the base SetUp is repeated, giving each command a fresh core; 20 in R1 is a valid
    // register number, so the missing window is what raises.
    Guest::SetUp();
    set(1, 20);
    place(bytes);
    step();
    EXPECT_TRUE(raised(CPU68_GPU_EXCEPTION)) << std::hex << bytes[1];
  }
}

TEST_F(GraphicsUnit, Registers) {
  open();
  set_register(20, 0xFF102030);
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(t_Windows[0].RGBColor, (t_RGBColor{0xFF, 0x10, 0x20, 0x30}));
  EXPECT_EQ(get_register(20), 0xFF102030);
  struct Case {
    int64_t n, v, expected;
  };
  // Text-area bounds stay inside the 80 x 25 screen.
  const Case cases[] = {{4, 0xC2, 0xC2}, {5, 255, 255}, {5, 254, 0}, {8, 3, 3}, {9, 200, 80}, {10, 0, 1},
                        {11, 0x119, 25}, {22, 0x12345, 0x2345}, {23, 7, 7}};
  // Out-of-range values are adjusted without an exception: 200 reads back as 80, 0 as 1, and
  // 0x12345 keeps its low 16 bits, 0x2345.
  for (const Case& c : cases) {
    set_register(c.n, c.v);
    EXPECT_TRUE(no_exception()) << c.n;
    EXPECT_EQ(get_register(c.n), c.expected) << c.n;
  }
  EXPECT_EQ(get_register(2), 80);
  EXPECT_EQ(get_register(12), 16);
  EXPECT_EQ(get_register(18), 1280);
  EXPECT_EQ(get_register(17), t_Windows[0].MemoryStart);
  // Register 12 can be read, as above, but not written.
  for (int64_t n : {0, 12, 24}) {
    set_register(n, 1);
    EXPECT_TRUE(raised(CPU68_GPU_EXCEPTION)) << n;
  }
  get_register(14);
  EXPECT_TRUE(raised(CPU68_GPU_EXCEPTION));
}

TEST_F(GraphicsUnit, Characters) {
  open();
  t_Htab(0, 2);
  t_Vtab(0, 2);
  set(0, 'A');
  set(1, 5);
  set(2, 3);
  exec({0x01, 0x32, R(0), R(1), R(2)});
  EXPECT_TRUE(no_exception());
  EXPECT_EQ(t_ScrnAsc(0, 5, 3), 'A');
  // Drawing at (5, 3) must not move the cursor from (2, 2); the 0x34 form below draws at the
  // cursor and advances it.
  EXPECT_EQ(t_Hpos(0), 2);
  EXPECT_EQ(t_Vpos(0), 2);
  EXPECT_EQ(get(REG_SCRATCH) & 0xFF, 'A');
  set(3, -1);
  exec({0x01, 0x33, R(1), R(2), R(3)});
  EXPECT_EQ(get(3) & 0xFF, 'A');
  exec({0x01, 0x34, R(0)});
  EXPECT_EQ(t_ScrnAsc(0, 2, 2), 'A');
  EXPECT_EQ(t_Hpos(0), 3);
  exec({0x01, 0x34, 0x2F, 0x01, 0x00});  // a 16-bit immediate 256
  EXPECT_TRUE(raised(CPU68_GPU_EXCEPTION));
}

TEST_F(GraphicsUnit, LowResolutionAndPixels) {
  open();
  t_Windows[0].TextColor = 0xD0;
  t_Windows[0].TextColor = 0x10;
  t_Plot(0, 1, 4);
  t_Plot(0, 6, 4);
  t_Windows[0].TextColor = 0xD0;
  set(0, 2);
  set(1, 5);
  set(2, 4);
  // The plots at 1 and 6 border the line and must keep colour 1, the high nibble of 0x10; the line
  // reads 13 from 0xD0.
  exec({0x01, 0x37, R(0), R(1), R(2)});  // GPUCHLIN 2..5 at 4
  set(3, -1);
  for (int64_t x : {1, 2, 5, 6}) {
    set(0, x);
    exec({0x01, 0x39, R(0), R(2), R(3)});
    EXPECT_EQ(get(3) & 0xFF, x == 1 || x == 6 ? 1 : 13) << x;
  }
  set(0, 200);
  exec({0x01, 0x39, R(0), R(2), R(3)});
  EXPECT_EQ(get(3) & 0xFF, 255);

  // A filled rectangle from the pen to (12, 6), then read back.
  set_register(20, 0x00FFFFFF);
  set_register(22, 10);
  set_register(23, 4);
  set(0, 12);
  set(1, 6);
  exec({0x01, 0x43, R(0), R(1)});
  EXPECT_TRUE(no_exception());
  // Both corners are included: (12, 6) is lit, while (13, 5) and (11, 7) lie one pixel outside.
  for (auto [x, y, lit] : {std::tuple{10, 4, 15}, {12, 6, 15}, {11, 5, 15}, {13, 5, 0}, {11, 7, 0}}) {
    set(0, x);
    set(1, y);
    exec({0x01, 0x46, R(0), R(1), R(3)});
    EXPECT_EQ(get(3) & 0xFF, lit) << x << "," << y;
  }
  // An outline rectangle leaves its inside alone and the pen at its start.
  set_register(22, 20);
  set_register(23, 20);
  set(0, 24);
  set(1, 23);
  exec({0x01, 0x42, R(0), R(1)});
  EXPECT_EQ(g_Scrn(0, 24, 20, g_ScrnForm::Palette), 15);
  EXPECT_EQ(g_Scrn(0, 20, 23, g_ScrnForm::Palette), 15);
  EXPECT_EQ(g_Scrn(0, 22, 21, g_ScrnForm::Palette), 0);
  EXPECT_EQ(t_Windows[0].PositionX, 20);
  EXPECT_EQ(t_Windows[0].PositionY, 20);
}

}  // namespace
