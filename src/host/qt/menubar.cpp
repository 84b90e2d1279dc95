#include "host/qt/menubar.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

#include "host/inbound.h"
#include "host/qt/debugger_window.h"
#include "host/qt/views.h"

namespace {

// Key equivalents with letters use Ctrl+Shift: Ctrl with a letter alone is a
// control character the guest receives.
QKeySequence shortcut_of(const shell_MenuItem& item) {
  if (item.KeyChar.empty()) return {};
  QString key = QString::fromStdString(item.KeyChar).toUpper();
  bool letter = key.size() == 1 && key[0] >= QChar('A') && key[0] <= QChar('Z');
  return QKeySequence((letter ? QStringLiteral("Ctrl+Shift+") : QStringLiteral("Ctrl+")) + key);
}

// The desktop's own setting in the "Fenster" menu: one action for every menu bar.
QAction* integer_scaling_action() {
  static QAction* action = [] {
    auto* a = new QAction(QStringLiteral("Ganzzahlig skalieren (scharfe Pixel)"), qApp);
    a->setCheckable(true);
    a->setChecked(qt_IntegerScaling());
    QObject::connect(a, &QAction::toggled, qApp, [](bool on) { qt_SetIntegerScaling(on); });
    return a;
  }();
  return action;
}

// The desktop's debugger window, in the "Fenster" menu of every menu bar.
QAction* debugger_action() {
  static QAction* action = [] {
    auto* a = new QAction(QStringLiteral("Debugger zeigen"), qApp);
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    QObject::connect(a, &QAction::triggered, qApp, [] { qt_ShowDebuggerWindow(); });
    return a;
  }();
  return action;
}

}  // namespace

void qt_FillMenuBar(QMenuBar* bar) {
  // The old menus go once control is back in the event loop: this may run in
  // the slot of one of their own items.
  for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  bar->clear();
  for (const shell_Menu& menu : shell_Menus()) {
    QMenu* qmenu = bar->addMenu(QString::fromStdString(menu.Title));
    for (const shell_MenuItem& item : menu.Items) {
      if (item.Title.empty()) {
        qmenu->addSeparator();
        continue;
      }
      QAction* action = qmenu->addAction(QString::fromStdString(item.Title));
      action->setShortcut(shortcut_of(item));
      if (menu.Title == "Ablage" && item.Title == "Beenden") {
        action->setMenuRole(QAction::QuitRole);
        // exit, not quit: quit asks every window to close, and ours only hide.
        QObject::connect(action, &QAction::triggered, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        continue;
      }
      shell_MenuSender sender{true, menu.Title, item.Title, item.KeyChar, item.KeyMods, item.Tag};
      QObject::connect(action, &QAction::triggered, action, [sender] {
        t_MenuEventHandler(sender);
        qt_QuitWhenNoWindowShows();  // "Alle Fenster ausblenden" and the like
      });
    }
    if (menu.Title == "Fenster") {
      qmenu->addSeparator();
      qmenu->addAction(debugger_action());
      qmenu->addAction(integer_scaling_action());
    }
  }
}
