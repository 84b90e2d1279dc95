/*
 * Drives the Qt host's guest windows offscreen and checks both directions of traffic. For
 * pictures, a test writes pixel bytes straight into t_memory, grabs the view and compares colours;
 * for input, it sends synthetic key, mouse and drop events to a widget and takes the resulting
 * guest events from the t_Queue queues. Further tests cover fitting the picture into odd view
 * sizes, the remembered scaling setting and the quit handler. A graphic window has to be opened
 * through OpenGraphicWindow before its memory, picture or keys can be used.
 */
#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <cstdlib>

#include "memory/mmu.h"
#include "qt_fixture.h"
#include "terminal/host_windows.h"
#include "utilities/log.h"

namespace {

using QtViewTest = QtHostTest;

QColor colour(const t_RGBColor& c) { return QColor(c.Red, c.Green, c.Blue); }

TEST_F(QtViewTest, PictureFillsTheViewWithTheBorderColourAround) {
  OpenGraphicWindow(1);
  int64_t start = t_Windows[1].MemoryStart;
  // Pixel (0, 0) red, pixel (63, 31) green; the rest stays black.
  const uint8_t red[4] = {0x00, 0xFF, 0x00, 0x00}, green[4] = {0x00, 0x00, 0xFF, 0x00};
  // A pixel takes four bytes, with red in byte 1 and green in byte 2. The last pixel lies at (31 *
  // 64 + 63) * 4 = 8188 bytes from the window's start.
  std::copy(red, red + 4, t_memory + start);
  std::copy(green, green + 4, t_memory + start + (31 * 64 + 63) * 4);
  t_ColorBorder(1, 17);  // palette colour 1

  auto* view = host->GuestViewOf(1);
  // 64 + 2 * 4 by 32 + 2 * 4: the margins belong to the view, so picture pixel (63, 31) is found
  // at (67, 35) below.
  ASSERT_EQ(view->size(), QSize(72, 40));
  QImage shot = view->grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), colour(t_Palette[1])) << "border";
  EXPECT_EQ(shot.pixelColor(4, 4), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(67, 35), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(30, 20), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(71, 39), colour(t_Palette[1])) << "border";
  EXPECT_TRUE(t_Windows[1].VerticalBlank.load()) << "set again after presenting";

  // Made twice as large, the picture scales with its margins.
  host->Guest(1)->resize(144, 80 + host->Guest(1)->BarHeight());
  // At scale 2 the margin is 8 wide, so pixel (0, 0) covers 8 to 9 in both directions and pixel
  // (63, 31) covers 134 to 135 by 70 to 71. The probes sit on the outer corners of the two pixels.
  shot = view->grab().toImage();
  EXPECT_EQ(shot.pixelColor(9, 9), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(3, 3), colour(t_Palette[1]));
  EXPECT_EQ(shot.pixelColor(135, 71), QColor(0, 255, 0));
}

TEST_F(QtViewTest, KeysInAViewReachTheKeyQueueTranslated) {
  OpenGraphicWindow(1);
  auto* view = host->GuestViewOf(1);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // The code the guest receives: plain A arrives as lower-case 'a', and Ctrl+S as control code
    // 19, S being the 19th letter.
    int64_t value;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'a'},     {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Backspace, Qt::NoModifier, 127}, {Qt::Key_Delete, Qt::NoModifier, 7},
      {Qt::Key_Left, Qt::NoModifier, 8},    {Qt::Key_Up, Qt::NoModifier, 11},
      {Qt::Key_Home, Qt::NoModifier, 2},    {Qt::Key_F1, Qt::NoModifier, 129},
      {Qt::Key_Insert, Qt::NoModifier, 195}, {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_Tab, Qt::NoModifier, 9},     {Qt::Key_S, Qt::ControlModifier, 19},
  };
  for (const auto& c : cases) {
    QTest::keyClick(view, c.key, c.mods);
    EXPECT_EQ(t_GetKey(), c.value) << QKeySequence(c.key).toString().toStdString();
    EXPECT_EQ(t_CurrentKeyEvent.Window, 1);
  }
  // -1 means an empty queue, so no click above left a second event behind, for instance from the
  // key's release.
  EXPECT_EQ(t_GetKey(), -1);
}

TEST_F(QtViewTest, KeysForAWindowNotInitialisedAreDropped) {
  log_capture_begin();
  // The host has a view for window 2 although t_InitWindow was never called for it; the key must
  // end in a log line and not in the queue.
  QTest::keyClick(host->GuestViewOf(2), Qt::Key_A);
  auto log = log_capture_end();
  EXPECT_EQ(t_QueueLength(t_Queue::Key), 0u);
  EXPECT_NE(log.find("viewKeyDown: Graphic window (2) not initialized."), std::string::npos) << log;
}

TEST_F(QtViewTest, ClicksArePicturePixelsAtAnyWindowSize) {
  OpenGraphicWindow(1);
  auto* view = host->GuestViewOf(1);
  struct Case {
    QPoint at;
    Qt::MouseButton button;
    // Expected guest coordinates, after taking off the margin of 4: (14, 9) gives (10, 5). Left of
    // the picture x is -1, past its right or bottom edge the coordinate is -2. The button arrives
    // in Index, 1 for left and 2 for right.
    int64_t x, y, buttons;
  } cases[] = {
      {{14, 9}, Qt::LeftButton, 10, 5, 1},
      {{4, 4}, Qt::LeftButton, 0, 0, 1},
      {{1, 20}, Qt::LeftButton, -1, 16, 1},  // left margin
      {{70, 38}, Qt::RightButton, -2, -2, 2},
  };
  for (const auto& c : cases) {
    QTest::mouseClick(view, c.button, Qt::NoModifier, c.at);
    ASSERT_TRUE(t_TakeEvent(t_Queue::Mouse)) << c.at.x();
    EXPECT_EQ(t_CurrentMouseEvent.ClickX, c.x) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(t_CurrentMouseEvent.ClickY, c.y) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(t_CurrentMouseEvent.Index, c.buttons);
    EXPECT_EQ(t_CurrentMouseEvent.Window, 1);
  }
  host->Guest(1)->resize(144, 80 + host->Guest(1)->BarHeight());
  // Scale 2 is undone before the margin is taken off: 29 / 2 - 4 = 10.5, cut to 10, and 18 / 2 - 4
  // = 5.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(29, 18));
  ASSERT_TRUE(t_TakeEvent(t_Queue::Mouse));
  EXPECT_EQ(t_CurrentMouseEvent.ClickX, 10);
  EXPECT_EQ(t_CurrentMouseEvent.ClickY, 5);
}

TEST_F(QtViewTest, CloseBoxHidesTheWindowAndShowingBringsTheSamePictureBack) {
  OpenGraphicWindow(1);
  int64_t start = t_Windows[1].MemoryStart;
  // Turns the first pixel red, so that the comparison at the end is not just between two black
  // pictures.
  t_memory[start + 1] = 0xFF;
  auto before = host->GuestViewOf(1)->grab().toImage();
  log_capture_begin();
  host->Guest(1)->close();
  auto log = log_capture_end();
  EXPECT_FALSE(host->Guest(1)->isVisible());
  // The close box must clear the guest's own flag as well as hide the widget, or the two would
  // disagree about the window.
  EXPECT_FALSE(t_Windows[1].Visible.load());
  EXPECT_NE(log.find("t_MouseEventPostCloseBoxClick: Window = 1"), std::string::npos);
  t_WindowFront(1);
  EXPECT_TRUE(host->Guest(1)->isVisible());
  EXPECT_EQ(host->GuestViewOf(1)->grab().toImage(), before);
}

TEST_F(QtViewTest, FilesDroppedOnAWindowBecomeFileEvents) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/eins.obj"), QUrl::fromLocalFile("/tmp/zwei.bin")});
  host->Guest(3)->show();
  QDragEnterEvent enter(QPoint(5, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent by hand because sendEvent bypasses the platform's drag handling; in a real drag, a window
  // that refuses the enter event gets no drop.
  QApplication::sendEvent(host->Guest(3), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host->Guest(3), &drop);
  // One event per dropped file, queued in the order of the URLs.
  ASSERT_EQ(t_QueueLength(t_Queue::File), 2u);
  ASSERT_TRUE(t_TakeEvent(t_Queue::File));
  EXPECT_EQ(t_CurrentFileEvent.Description, "/tmp/eins.obj");
  EXPECT_EQ(t_CurrentFileEvent.Kind, 4);
}

}  // namespace

namespace {

using QtScalingTest = QtHostTest;

// The view of window 1 (64 x 32 pixels, margins 4: 72 x 40 in all) made w x h.
void size_view(QtHost& host, int w, int h) { host.Guest(1)->resize(w, h + host.Guest(1)->BarHeight()); }

TEST_F(QtScalingTest, ThePictureKeepsItsShapeWithBarsAndScalesByWholeStepsWhenAsked) {
  OpenGraphicWindow(1);
  t_ColorBorder(1, 17);
  auto* view = host->GuestViewOf(1);
  const struct {
    int w, h;
    bool integer;
    // The scale is the smaller of w / 72 and h / 40. For 216 x 80 that is 2: the whole takes 144 x
    // 80, leaving bars of 36, and with the margin of 8 the picture starts at x = 44. In whole
    // steps 230 x 130 falls from 3.19 to 3, giving 216 x 120 at (7, 5) and the picture at (19,
    // 17). Below 1 the fraction is kept: 36 x 20 uses one half.
    QRect picture;
  } cases[] = {
      {216, 80, false, {44, 8, 128, 64}},   // wide: bars left and right
      {144, 120, false, {8, 28, 128, 64}},  // tall: bars above and below
      {108, 60, false, {6, 6, 96, 48}},     // one and a half
      {108, 60, true, {22, 14, 64, 32}},    // whole steps: natural size, centred
      {230, 130, true, {19, 17, 192, 96}},  // three times, centred
      {36, 20, true, {2, 2, 32, 16}},       // smaller than natural still fits
  };
  for (const auto& c : cases) {
    qt_SetIntegerScaling(c.integer);
    size_view(*host, c.w, c.h);
    ASSERT_EQ(view->size(), QSize(c.w, c.h));
    EXPECT_EQ(view->PictureRect(), c.picture) << c.w << "x" << c.h << (c.integer ? " whole" : "");
    QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), colour(t_Palette[1])) << "bar or margin, " << c.w << "x" << c.h;
    EXPECT_EQ(shot.pixelColor(c.picture.center()), QColor(0, 0, 0)) << "picture, " << c.w << "x" << c.h;
  }
  // The setting is global and not part of the fixture's host, so it is put back for the tests that
  // follow.
  qt_SetIntegerScaling(false);
}

TEST_F(QtScalingTest, ClicksBesideThePictureCountFromItsMargins) {
  OpenGraphicWindow(1);
  auto* view = host->GuestViewOf(1);
  size_view(*host, 216, 80);  // scale 2, bars of 36 points left and right
  // Picks the same guest pixel as a click at (14, 9) in natural size; without subtracting the bar,
  // x would come out 18 too large.
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(36 + 2 * 14, 2 * 9));
  ASSERT_TRUE(t_TakeEvent(t_Queue::Mouse));
  EXPECT_EQ(t_CurrentMouseEvent.ClickX, 10);
  EXPECT_EQ(t_CurrentMouseEvent.ClickY, 5);
}

TEST_F(QtScalingTest, IntegerScalingIsAMenuItemAndIsRemembered) {
  QAction* item = nullptr;
  for (QAction* m : host->Window(0)->MenuBar()->actions())
    if (m->text() == "Fenster")
      for (QAction* a : m->menu()->actions())
        if (a->text() == "Ganzzahlig skalieren (scharfe Pixel)") item = a;
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isCheckable());
  // Gives a known start whatever was set before: trigger() flips a checkable item, so the first
  // call switches on and the second off.
  item->setChecked(false);
  item->trigger();
  EXPECT_TRUE(qt_IntegerScaling());
  EXPECT_TRUE(QSettings(qt_SettingsFile(), QSettings::IniFormat).value("view/integerScaling").toBool());
  // qt_TestApplication points XDG_CONFIG_HOME at a temporary folder, so the file removed at the
  // end is not the user's own.
  EXPECT_TRUE(qt_SettingsFile().startsWith(QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME"))));
  item->trigger();
  EXPECT_FALSE(qt_IntegerScaling());
  EXPECT_FALSE(QSettings(qt_SettingsFile(), QSettings::IniFormat).value("view/integerScaling").toBool());
  QFile::remove(qt_SettingsFile());
}

}  // namespace

namespace {

// Replaces the quit action with a counter, so a test can go on after a "quit" and check how often
// it was asked for.
class QtQuitTest : public QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    qt_SetQuitHandler([this] { ++quits; });
  }
  void TearDown() override {
    // The handler captures this fixture, so it must not outlive it. Removing it before the base
    // TearDown also keeps the host's teardown from reaching the counter.
    qt_SetQuitHandler(nullptr);
    QtHostTest::TearDown();
  }
  int quits = 0;
};

TEST_F(QtQuitTest, HidingTheLastWindowOnTheScreenQuits) {
  OpenGraphicWindow(1);
  OpenGraphicWindow(2);
  host->Guest(1)->close();
  EXPECT_EQ(quits, 0) << "window 2 is still shown";
  host->Guest(2)->close();
  EXPECT_EQ(quits, 1) << "the close box of the last window";

  // "Alle Fenster ausblenden" with a guest window and the printer shown.
  OpenGraphicWindow(1);
  // A text window counts as shown too, so hiding all has two windows to hide but may raise the
  // count only once, from 1 to 2.
  host->Text(9)->show();
  QAction* hide_all = nullptr;
  for (QAction* m : host->Window(1)->MenuBar()->actions())
    if (m->text() == "Fenster")
      for (QAction* a : m->menu()->actions())
        if (a->text() == "Alle Fenster ausblenden") hide_all = a;
  ASSERT_NE(hide_all, nullptr);
  hide_all->trigger();
  EXPECT_FALSE(host->Guest(1)->isVisible());
  EXPECT_FALSE(host->Text(9)->isVisible());
  EXPECT_EQ(quits, 2);

  // A guest program hiding its windows is no reason to quit.
  OpenGraphicWindow(1);
  // Hides the window from the guest's side, not through the close box or menu, so the count has to
  // stay at 2 even with no guest window left.
  t_WindowVisible(1, false);
  EXPECT_EQ(quits, 2);
}

}  // namespace
