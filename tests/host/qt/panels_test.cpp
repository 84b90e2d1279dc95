#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "qt_fixture.h"
#include "startup/shell/panels.h"

namespace {

class QtPanelTest : public QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    folder = QDir::tempPath() + QStringLiteral("/qv64_panels_%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    for (const char* name : {"a.bin", "b.obj", "c.txt"}) touch(QString::fromUtf8(name));
    // Decomposed "Ä" (A + combining diaeresis) in the name, as some file systems store it.
    touch(QStringLiteral("Mein A\u0308.obj"));
  }
  void TearDown() override {
    QDir(folder).removeRecursively();
    QtHostTest::TearDown();
  }
  void touch(const QString& name) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Answers the panel once it is up (the panel is modal, so this is how a test
  // sees it); a panel still open three seconds after its answer is cancelled,
  // so a fault fails the test instead of hanging it.
  static void when_panel_shows(std::function<void(QFileDialog*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, answered = QElapsedTimer(), cancelled = false]() mutable {
      QFileDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
      if (!answered.isValid()) {
        if (!dialog) return;
        answered.start();
        // Queued, so the panel's own loop is running when it is answered.
        QMetaObject::invokeMethod(dialog, [dialog, answer] { answer(dialog); }, Qt::QueuedConnection);
        return;
      }
      if (!dialog) {
        timer->stop();
        timer->deleteLater();
        return;
      }
      if (!cancelled && answered.elapsed() > 3000) {
        cancelled = true;
        ADD_FAILURE() << "the panel did not take the answer";
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      }
    });
    timer->start();
  }
  // What a user types into the name field; the panel's own file list fills in
  // the background and may not know the file yet.
  static void type_name(QFileDialog* d, const QString& path) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
  }
  QString folder;
};

TEST_F(QtPanelTest, OpenPanelOffersTheTypesAndReturnsComposedPaths) {
  QStringList filters;
  QString accept;
  when_panel_shows([&](QFileDialog* d) {
    filters = d->nameFilters();
    accept = d->labelText(QFileDialog::Accept);
    d->setDirectory(folder);
    type_name(d, folder + QStringLiteral("/Mein A\u0308.obj"));
    static_cast<QDialog*>(d)->accept();
  });
  auto path = choosefile("Laden", "Programm wählen", "bin,obj", true, false);
  EXPECT_EQ(filters, QStringList{"*.bin *.obj"});
  EXPECT_EQ(accept, QStringLiteral("Öffnen"));
  EXPECT_EQ(QString::fromStdString(path), folder + QStringLiteral("/Mein \u00C4.obj"));
}

TEST_F(QtPanelTest, FolderPanelSaysWaehlenAndCancellingGivesNothing) {
  QString accept;
  when_panel_shows([&](QFileDialog* d) {
    accept = d->labelText(QFileDialog::Accept);
    d->reject();
  });
  EXPECT_EQ(choosefile("Ordner", "", "", false, true), "");
  EXPECT_EQ(accept, QStringLiteral("Wählen"));
}

TEST_F(QtPanelTest, SavePanelProposesTheNameAndAllowsOtherExtensions) {
  QString accept, label;
  QStringList filters;
  when_panel_shows([&](QFileDialog* d) {
    accept = d->labelText(QFileDialog::Accept);
    label = d->labelText(QFileDialog::FileName);
    filters = d->nameFilters();
    d->setDirectory(folder);
    type_name(d, folder + "/neu.bin");
    static_cast<QDialog*>(d)->accept();
  });
  auto path = choosesavefile("neu.bin", "Binärdatei speichern", "", "bin");
  EXPECT_EQ(accept, QStringLiteral("Sichern"));
  EXPECT_EQ(label, QStringLiteral("Sichern unter:"));
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0], QStringLiteral("*.bin"));
  EXPECT_EQ(QString::fromStdString(path), folder + "/neu.bin");
}

}  // namespace
