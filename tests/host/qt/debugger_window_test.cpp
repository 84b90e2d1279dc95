/*
 * Hands made-up pictures to a debugger window and checks what it displays, then clicks and edits
 * in it and checks what arrives at the debugger. A click or an edit only leaves a request behind;
 * carry_out() has it served, so breakpoints and registers may be checked only after that call.
 * Debugger, requests and processor are global state, which is why each test starts and ends with a
 * reset.
 */
#include "host/qt/debugger_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "cpu/cpu.h"
#include "debugger/view.h"
#include "qt_fixture.h"
#include "startup/debugger_window.h"

namespace {

// The window draws what it is sent and forwards what is done to it; the
// requests are carried out here as the program thread would, with the
// window hidden so that no new picture replaces the one under test.
class QtDebuggerWindowTest : public QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    dbg_Reset();
    startup_ResetDebuggerWindow();
    cpu68_ResetForTests();
    // Created last, so that the window starts on state that has already been reset.
    window = std::make_unique<DebuggerWindow>();
  }
  void TearDown() override {
    // The window goes first, while the state it works with and the Qt set-up of the base class
    // still exist.
    window.reset();
    dbg_Reset();
    startup_ResetDebuggerWindow();
    t_ResetEvents();
    QtHostTest::TearDown();
  }
  static host_DebuggerPicture picture(bool running = false) {
    host_DebuggerPicture p;
    p.Running = running;
    p.Status = running ? "Läuft …" : "Haltepunkt 1 bei $00001006";
    // Only the second line has its two flags set and CodeAddress points at it, so the marks and
    // the selection can each be checked against an unmarked line.
    p.Code = {{0x1002, "START+$2", "D3 1F 09 11", "MOVE.X   #09,R1", false, false},
              {0x1006, "LOOP", "C2 02 10", "ADD.X    #2,R0", true, true}};
    p.CodeAddress = 0x1006;
    p.Registers = {{"R0", "0000000000000000"}, {"R1", "0000000000000009"}};
    p.Flags = {{"Z", "0"}};
    return p;
  }
  void carry_out() {
    window->hide();
    startup_ServeDebugger();
  }
  QTreeWidget* code() { return window->findChild<QTreeWidget*>(QStringLiteral("code")); }

  std::unique_ptr<DebuggerWindow> window;
};

TEST_F(QtDebuggerWindowTest, DrawsTheCodeWithItsMarksAndSelectsTheLineShownAround) {
  window->Show(picture());
  // The status comes first, then one line per instruction with tabs between its columns. Two
  // blanks stand in for the marks where there are none.
  EXPECT_EQ(window->Text(), QStringLiteral("Haltepunkt 1 bei $00001006\n"
                                          "  \t00001002\tSTART+$2\tD3 1F 09 11\tMOVE.X   #09,R1\n"
                                          "●▶\t00001006\tLOOP\tC2 02 10\tADD.X    #2,R0\n"));
  ASSERT_NE(code()->currentItem(), nullptr);
  EXPECT_EQ(code()->currentItem()->text(1), QStringLiteral("00001006"));
}

TEST_F(QtDebuggerWindowTest, WhileCoreZeroRunsOnlyAnhaltenIsOffered) {
  // The label is compared by its beginning only, so whatever follows the word on the button does
  // not matter.
  window->Show(picture(true));
  for (QPushButton* b : window->Buttons())
    EXPECT_EQ(b->isEnabled(), b->text().startsWith(QStringLiteral("Anhalten"))) << b->text().toStdString();
  window->Show(picture());
  for (QPushButton* b : window->Buttons())
    EXPECT_EQ(b->isEnabled(), !b->text().startsWith(QStringLiteral("Anhalten"))) << b->text().toStdString();
}

TEST_F(QtDebuggerWindowTest, AClickInTheFirstColumnTogglesABreakpointElsewhereNot) {
  // The tree must be visible before row rectangles and column positions are asked for, since the
  // mouse clicks depend on its layout.
  window->show();
  window->Show(picture());
  QTreeWidget* tree = code();
  QTreeWidgetItem* first = tree->topLevelItem(0);
  // Kept as a copy of the rectangle: the picture is sent again before the second click, and the
  // item pointer is not used after that.
  const QRect row = tree->visualItemRect(first);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(tree->header()->sectionPosition(3) + 4, row.center().y()));
  carry_out();
  EXPECT_EQ(dbg_BreakpointAt(0x1002), 0) << "a click on the instruction only selects it";
  // carry_out() has hidden the window, so it is shown and filled again before the next click.
  window->show();
  window->Show(picture());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(tree->header()->sectionPosition(0) + 4, row.center().y()));
  carry_out();
  EXPECT_NE(dbg_BreakpointAt(0x1002), 0);
}

TEST_F(QtDebuggerWindowTest, AnEditedRegisterIsSentWithItsName) {
  window->Show(picture());
  auto* registers = window->findChild<QTableWidget*>(QStringLiteral("registers"));
  ASSERT_NE(registers, nullptr);
  ASSERT_EQ(registers->item(1, 0)->text(), QStringLiteral("R1"));
  // Changing the item from code raises the same change signal as typing into the cell. The $ marks
  // the text as hexadecimal, hence 0x42 below.
  registers->item(1, 1)->setText(QStringLiteral("$42"));
  carry_out();
  EXPECT_EQ(cpu68_GetRegister(0, 1), 0x42);
}

}  // namespace
