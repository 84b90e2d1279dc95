#include "host/qt/app_delegate.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "host/qt/qt_host.h"
#include "startup/shell/document.h"
#include "startup/shell/menu_actions.h"
#include "startup/shell/menus.h"
#include "utilities/log.h"
#include "utilities/qvtools.h"
#include "utilities/threads.h"

namespace {
constexpr std::size_t program_stacksize = 0x40000000;  // deep recursion in guest programs is the program's own
}

AppDelegate::AppDelegate(QtHost& host, void (*program)()) : host_(host), program_(program) {
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                   [this](Qt::ApplicationState state) { active_.store(state == Qt::ApplicationActive); });
}

void AppDelegate::applicationWillFinishLaunching() {
  logline("applicationWillFinishLaunching", "Called.");
  if (threadnumber() == 1) setthreadname("AppDelegate");
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& documents) {
  logline("applicationDidFinishLaunching", "Start.");
  initqvtools();
  // The menu-action table and the menus exist before the program can ask for them.
  t_InitMenuActions();
  t_SetupMenus();
  logline("Program", "Start.");
  if (program_) startprocess(program_, program_stacksize);
  else logline("applicationDidFinishLaunching", "No main program.");
  logline("applicationDidFinishLaunching", "End.");
  launched_.store(true, std::memory_order_relaxed);
  for (const QString& path : documents) Document::ReadFromURL(QUrl::fromLocalFile(path));
}

void AppDelegate::applicationWillTerminate() {
  logline("applicationWillTerminate", "Called.");
  shell_CallTerminationHook();
}

int64_t Document::ReadFromURL(const QUrl& url) {
  return shell_DocumentReadFromPath(url.isLocalFile() ? url.toLocalFile().toStdString() : std::string());
}

QStringList qt_DocumentArguments(const QStringList& arguments) {
  QStringList documents;
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if (!arguments[i].startsWith('-') && !arguments[i].isEmpty())
      documents << QFileInfo(arguments[i]).absoluteFilePath();
  return documents;
}
