#include "host/qt/desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "host/inbound.h"
#include "host/qt/app_delegate.h"
#include "host/qt/debugger_window.h"
#include "host/qt/qt_host.h"
#include "host/qt/views.h"
#include "utilities/log.h"

namespace {

// With QV64_SNAPSHOT_DIR set, the last state of the monitor window is kept on
// quitting: its text screen and its picture, for people and tests to look at.
void snapshot(QtHost& host) {
  const char* folder = std::getenv("QV64_SNAPSHOT_DIR");
  if (!folder || !*folder) return;
  QDir().mkpath(QString::fromUtf8(folder));
  std::string base = std::string(folder) + "/";
  if (t_WindowInitialized(0)) std::ofstream(base + "screen.txt") << t_GetScreen(0, "\n");
  if (auto* window = host.Guest(0); window && window->isVisible())
    window->grab().save(QString::fromStdString(base + "window0.png"));
  if (auto* window = host.Guest(0); window && !window->StatusLine().isEmpty())
    std::ofstream(base + "status.txt") << window->StatusLine().toStdString() << "\n";
  if (DebuggerWindow* debugger = qt_DebuggerWindow(); debugger && debugger->isVisible()) {
    std::ofstream(base + "debugger.txt") << debugger->Text().toStdString();
    debugger->grab().save(QString::fromStdString(base + "debugger.png"));
  }
}

}  // namespace

QTranslator* qt_LoadGermanTranslations(QCoreApplication& application) {
  // The menus are German: so are Qt's own texts (shortcut names, context
  // menus, the file panels' buttons) and the formats of the locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"), folder)) {
    QCoreApplication::installTranslator(translator);
    return translator;
  }
  logline("qt_LoadGermanTranslations", "No German translations of Qt in " + folder.toStdString() + ".");
  delete translator;
  return nullptr;
}

bool qt_DisplayPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

int qt_RunDesktop(int argc, char** argv, const qt_DesktopOptions& options) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qv64"));
  QApplication::setDesktopFileName(QStringLiteral("qv64"));
  qt_LoadGermanTranslations(application);
  // The close box hides a window; hiding the last one quits as "Beenden" does
  // (exit, not quit: quit asks every window to close, and ours only hide).
  QApplication::setQuitOnLastWindowClosed(false);
  qt_SetQuitHandler([] { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection); });

  QtHost host;
  if (!options.ResourceFolder.empty()) host.SetResourceFolder(options.ResourceFolder);
  if (!options.ApplicationPath.empty()) host.SetApplicationPath(options.ApplicationPath);
  host_Install(&host);
  host_InstallTextWindows(&host);
  host_InstallShellHost(&host);

  AppDelegate delegate(host, options.Program);
  delegate.applicationWillFinishLaunching();
  QStringList documents;
  for (const auto& d : options.Documents) documents << QFileInfo(QString::fromStdString(d)).absoluteFilePath();
  QTimer::singleShot(0, &delegate, [&] { delegate.applicationDidFinishLaunching(documents); });
  QObject::connect(&application, &QApplication::aboutToQuit, [&] {
    snapshot(host);
    delegate.applicationWillTerminate();
  });
  int code = QApplication::exec();
  // The program thread and the update loops never end by themselves: leave
  // without destroying what they may still be using.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
