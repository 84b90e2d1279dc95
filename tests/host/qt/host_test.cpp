/*
 * Calls the host through the routines the program uses and looks at the Qt widgets, menus and
 * clipboard to see what came of it. Qt's widgets live on the main thread, so work from other
 * threads is handed over and runs only while the main thread serves its events; a test with a
 * thread of its own therefore calls serve_until() first and joins afterwards. The later tests read
 * a sound file, sort program arguments, compare rendered pixels of ruler and text, and check
 * titles and German texts.
 */
#include <QAction>
#include <QDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QFontMetrics>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>

#include "host/qt/app_delegate.h"
#include "host/qt/beep.h"
#include "host/qt/desktop.h"
#include "memory/mmu.h"
#include "qt_fixture.h"
#include "terminal/host_windows.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"

namespace {

using QtHostOps = QtHostTest;

TEST_F(QtHostOps, WorkFromOtherThreadsRunsOnTheMainThread) {
  std::atomic<bool> ran_on_main{false}, posted_on_main{false}, finished{false};
  // Starts as true, so the false expected at the end can only have been set by the worker.
  std::atomic<bool> worker_is_main{true};
  std::thread worker([&] {
    worker_is_main = host->IsMainThread();
    host->RunOnMainThread([&] { ran_on_main = host->IsMainThread(); });
    host->PostToMainThread([&] { posted_on_main = host->IsMainThread(); });
    finished = true;
  });
  // Both conditions are needed: the posted work may still be waiting when the worker has finished.
  // Joining before this would block the very thread that has to run the work.
  EXPECT_TRUE(serve_until([&] { return finished.load() && posted_on_main.load(); }));
  worker.join();
  EXPECT_FALSE(worker_is_main.load());
  EXPECT_TRUE(ran_on_main.load());
  EXPECT_TRUE(host->IsMainThread());
}

TEST_F(QtHostOps, WindowFramesCountFromTheLowerLeftAndRoundTrip) {
  OpenGraphicWindow(1);
  // Used for the height of the screen, which is needed to convert between y counted from the
  // bottom and Qt's y counted from the top.
  auto screen = host->ScreenFrame(host->ShellWindow(9));
  ASSERT_GT(screen.Height, 0);
  // The position is set and -1 leaves a value as it is, so the size stays at 64 by 32.
  t_WindowSize(1, 100, 200, -1, -1);
  EXPECT_EQ(t_WindowPos(1, 13), 100);
  EXPECT_EQ(t_WindowPos(1, 20), 200);
  EXPECT_EQ(t_WindowPos(1, 8), 64);
  EXPECT_EQ(t_WindowPos(1, 9), 32);
  auto* window = host->Guest(1);
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence the
  // + 1.
  EXPECT_EQ(window->geometry().bottom() + 1, int(screen.Height) - 200) << "y counts from the bottom";
  EXPECT_EQ(window->height(), window->BarHeight() + 40);
  auto before = window->geometry();
  // With -1 for all four values nothing may move, not even by a rounding or by the height of the
  // bar.
  t_WindowSize(1, -1, -1, -1, -1);
  EXPECT_EQ(window->geometry(), before);
  // Item 14 is the distance from the top edge: the screen height less the 200 below the window and
  // less its full height, item 12.
  EXPECT_EQ(t_WindowPos(1, 14), int64_t(screen.Height) - 200 - t_WindowPos(1, 12));
}

TEST_F(QtHostOps, PrinterRoutinesReachThePrinterWindow) {
  p_InitPrinter();
  auto* printer = host->Text(9);
  EXPECT_EQ(printer->Ruler()->text().toStdString(), ruler(160, false, true));
  // The program separates lines with a return and the widget with a line feed; the text is
  // converted on the way in and back again on the way out.
  p_SetPrinter("eins\rzwei");
  EXPECT_EQ(printer->TextView()->toPlainText(), QStringLiteral("eins\nzwei"));
  EXPECT_EQ(p_GetPrinter(), "eins\rzwei");

  // From the program thread the work is posted and polled for.
  std::atomic<bool> done{false};
  // A plain string is enough, because it is read only after the join.
  std::string seen;
  std::thread program([&] {
    p_SetPrinter("vom Programm");
    seen = p_GetPrinter();
    done = true;
  });
  EXPECT_TRUE(serve_until([&] { return done.load(); }));
  program.join();
  EXPECT_EQ(seen, "vom Programm");

  p_PrinterPut(0xE4);
  // $E4 is ä in Latin-1. The text is waited for, since it need not be in the window yet when the
  // put returns.
  EXPECT_TRUE(serve_until([&] { return printer->TextView()->toPlainText() == QStringLiteral("ä"); }));
}

TEST_F(QtHostOps, PasteboardWindowShowsThePasteboardTextWhenOpened) {
  QGuiApplication::clipboard()->setText(QStringLiteral("Zwischenablage: 1000.10FF"));
  // The window takes over the clipboard text when it is opened, so the text must be there before.
  t_WindowVisible(8, true);
  EXPECT_TRUE(host->Window(8)->isVisible());
  EXPECT_EQ(host->Text(8)->TextView()->toPlainText(), QStringLiteral("Zwischenablage: 1000.10FF"));
  // Closed so that the next opening reads the clipboard anew. An image without text must then
  // leave the window empty, not with the old text.
  t_WindowVisible(8, false);
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(picture);
  t_WindowVisible(8, true);
  EXPECT_EQ(host->Text(8)->TextView()->toPlainText(), QString());
}

TEST_F(QtHostOps, EveryWindowCarriesTheMenusAndItemsReachTheHandler) {
  OpenGraphicWindow(1);
  // Hidden first, so that the menu item has something visible to do.
  host->Guest(1)->hide();
  for (int n = 0; n <= 12; ++n) {
    QStringList titles;
    for (QAction* a : host->Window(n)->MenuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Ablage", "Bearbeiten", "Ausführung", "Fenster"})) << n;
  }
  // Searches the menu bar of one particular window, as each has its own, and returns null if the
  // item is not there.
  auto find_item = [&](int window, const QString& menu, const QString& item) -> QAction* {
    for (QAction* m : host->Window(window)->MenuBar()->actions())
      if (m->text() == menu)
        for (QAction* a : m->menu()->actions())
          if (a->text() == item) return a;
    return nullptr;
  };
  QAction* show1 = find_item(0, "Fenster", "Fenster 1 zeigen");
  ASSERT_NE(show1, nullptr);
  show1->trigger();
  EXPECT_TRUE(host->Guest(1)->isVisible());
  // Choosing the item both shows the window and leaves an event for the program with the action
  // number and the two titles.
  ASSERT_TRUE(t_TakeMenuEvent());
  EXPECT_EQ(t_CurrentMenuEvent.ItemAction, 215);
  EXPECT_EQ(t_CurrentMenuEvent.MenuTitle, "Fenster");
  EXPECT_EQ(t_CurrentMenuEvent.ItemTitle, "Fenster 1 zeigen");

  QAction* stop = find_item(4, "Ausführung", "Stop");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->shortcut(), QKeySequence(QStringLiteral("Ctrl+.")));
  EXPECT_EQ(find_item(4, "Bearbeiten", "Text kopieren")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));

  t_MenuItemDelete("Ausführung", t_MenuItemIndex("Ausführung", "NMI"));
  // One deletion has to reach the menus of all thirteen windows.
  for (int n = 0; n <= 12; ++n) EXPECT_EQ(find_item(n, "Ausführung", "NMI"), nullptr) << n;
}

TEST_F(QtHostOps, PictureOfAGuestWindowGoesToThePasteboard) {
  OpenGraphicWindow(2);
  t_memory[t_Windows[2].MemoryStart + 3] = 0xFF;  // pixel (0, 0) blue
  EXPECT_TRUE(host->CopyPicture(2));
  QImage copied = QGuiApplication::clipboard()->image();
  // The copied picture has the size of the guest's drawing area, without the bar that belongs to
  // the window around it.
  ASSERT_EQ(copied.size(), QSize(64, 32));
  EXPECT_EQ(copied.pixelColor(0, 0), QColor(0, 0, 255));
  EXPECT_FALSE(host->CopyPicture(5)) << "a window not initialised has no picture";
}

TEST_F(QtHostOps, TextWindowsAreShellWindowsWithTheirNumbers) {
  for (int n = 8; n <= 12; ++n) {
    ASSERT_NE(host->ShellWindow(n), nullptr) << n;
    EXPECT_EQ(host->Window(n)->Number(), n);
  }
  // The shell windows start at 8; 7 is a guest number. The other way round, View() has nothing to
  // return for 8.
  EXPECT_EQ(host->ShellWindow(7), nullptr);
  EXPECT_EQ(host->View(8), nullptr);
  EXPECT_NE(host->WindowOfView(host->View(3)), nullptr);
  EXPECT_TRUE(host->HasTextView(9));
  EXPECT_FALSE(host->HasTextView(11));
  // The pasteboard window shows text as the printer window does, but has no ruler, so callers have
  // to expect null.
  EXPECT_EQ(host->Text(8)->Ruler(), nullptr);
}

TEST(QtBeep, TheBuiltBeepIsAShortMonoTone) {
  std::ifstream file(QV64_BUILD_RESOURCES "sysbeep.aif", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  qt_Sound sound;
  ASSERT_TRUE(qt_ReadAiff(bytes, sound));
  EXPECT_EQ(sound.Channels, 1);
  EXPECT_EQ(sound.SampleRate, 44100);
  // With one channel a sample is one moment in time, so the limits are 44100 / 20 = 2205 samples,
  // a twentieth of a second, and one full second.
  EXPECT_GT(sound.Samples.size(), 44100u / 20);
  EXPECT_LT(sound.Samples.size(), 44100u);
  int peak = 0;
  // Widened to int before abs, because the lowest value of a signed type has no positive
  // counterpart in that type.
  for (auto s : sound.Samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 8000);

  // The reader must answer false for no bytes at all, for a good file cut off after 40 bytes, and
  // for another RIFF-style format.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } broken[] = {
      {"empty", {}},
      {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)},
      {"not AIFF", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}},
  };
  for (const auto& c : broken) {
    qt_Sound s;
    EXPECT_FALSE(qt_ReadAiff(c.bytes, s)) << c.name;
  }
}

TEST(QtDocuments, ArgumentsThatAreNoOptionsAreDocuments) {
  // The first argument is the program itself and --fast is an option. A relative name is made
  // absolute, while an absolute one passes unchanged.
  auto docs = qt_DocumentArguments({"qv64", "--fast", "prog.obj", "/tmp/x.bin"});
  ASSERT_EQ(docs.size(), 2);
  EXPECT_TRUE(docs[0].endsWith("/prog.obj"));
  EXPECT_TRUE(QDir::isAbsolutePath(docs[0]));
  EXPECT_EQ(docs[1], QStringLiteral("/tmp/x.bin"));
}

}  // namespace

namespace {

using QtDesktopTexts = QtHostTest;

// The columns of a rectangle of an image that hold dark pixels (glyphs).
std::vector<int> ink_columns(const QImage& image, QRect area) {
  std::vector<int> columns;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        // One dark pixel is enough for a column. Leaving the inner loop here enters each column
        // once and in rising order, so two results can be compared directly.
        columns.push_back(x);
        break;
      }
  return columns;
}

TEST_F(QtDesktopTexts, ThePrinterRulerStartsAtColumnOneAndFollowsTheText) {
  p_InitPrinter();
  auto* printer = host->Text(9);
  // Must stay narrower than the line of text, or there would be nothing to scroll.
  printer->resize(500, 300);
  printer->show();
  // The text is the ruler itself: each column of one stands over the same of the other.
  QString line = printer->Ruler()->text();
  ASSERT_GT(line.size(), 100);
  printer->SetText(line.toStdString());
  // The range of the scroll bar is known only after the layout has been done.
  QCoreApplication::processEvents();
  auto* view = printer->TextView();
  auto* bar = view->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the line is wider than the window";
  // Compared where both are seen: the ruler's width within the text's viewport.
  QRect viewport(view->viewport()->mapTo(printer, QPoint(0, 0)), view->viewport()->size());
  QRect ruler = printer->Ruler()->geometry();
  // The ruler may reach further right than the visible text, for instance over a scroll bar, and
  // glyphs there would have no partner below.
  ruler.setRight(std::min(ruler.right(), viewport.right()));
  // As wide as the ruler and just high enough for the first line of text with a small allowance
  // for the margin above it.
  QRect text_line(ruler.left(), viewport.top(), ruler.width(), 8 + QFontMetrics(view->font()).height());
  std::vector<int> opened;
  for (int scrolled : {0, bar->maximum() / 2}) {
    bar->setValue(scrolled);
    QImage shot = printer->grab().toImage();
    auto above = ink_columns(shot, ruler), below = ink_columns(shot, text_line);
    ASSERT_FALSE(above.empty());
    // Equal columns mean that every glyph of the ruler stands exactly above the same glyph of the
    // text, at the start and halfway through the line.
    EXPECT_EQ(above, below) << "scrolled by " << scrolled;
    if (scrolled == 0) {
      opened = above;
      EXPECT_LT(above.front() - ruler.left(), 2 * QFontMetrics(printer->Ruler()->font()).horizontalAdvance('M'))
          << "column 1 is shown when the window opens";
    } else {
      // Without this the comparison would also succeed if neither ruler nor text had moved.
      EXPECT_NE(above, opened) << "the ruler moved with the text";
    }
  }
}

TEST_F(QtDesktopTexts, EveryWindowHasItsOwnTitle) {
  host->SetResourceFolder(QV64_BUILD_RESOURCES);
  host->SetApplicationPath("/usr/bin/qv64");
  t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
  ASSERT_TRUE(t_Windows[0].Initialized);
  // Window 0 is named after the last part of the application path.
  EXPECT_EQ(host->Window(0)->windowTitle(), QStringLiteral("qv64"));
  std::set<QString> titles;
  // insert() reports false for a title already in the set, so a duplicate is noticed at the second
  // window that has it.
  for (int n = 0; n <= 12; ++n) EXPECT_TRUE(titles.insert(host->Window(n)->windowTitle()).second) << n;
}

TEST_F(QtDesktopTexts, QtsOwnTextsAreGerman) {
  // Keeps the default locale, which is put back at the end so that later tests do not run with the
  // German one.
  QLocale before;
  QTranslator* german = qt_LoadGermanTranslations(*qApp);
  ASSERT_NE(german, nullptr) << "Qt's German translations are not installed (qt6-translations-l10n)";
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+Shift+Q")).toString(QKeySequence::NativeText),
            QStringLiteral("Strg+Umschalt+Q"));
  // The menu belongs to the caller, hence the unique_ptr. It is created after the translator is
  // installed because its texts are translated at creation.
  std::unique_ptr<QMenu> menu(host->Text(10)->TextView()->createStandardContextMenu());
  QStringList items;
  // An item's text may carry its shortcut behind a tab, which is cut off here. The & of the
  // mnemonic stays and is part of the expected text.
  for (QAction* a : menu->actions()) items << a->text().split('\t').front();
  EXPECT_TRUE(items.contains(QStringLiteral("&Kopieren"))) << items.join('|').toStdString();
  EXPECT_TRUE(items.contains(QStringLiteral("Alles auswählen"))) << items.join('|').toStdString();
  // Taken out of the application before it is deleted, so that no text is looked up in it
  // afterwards.
  QCoreApplication::removeTranslator(german);
  delete german;
  QLocale::setDefault(before);
}

}  // namespace
