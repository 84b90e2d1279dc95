/*
 * Ties the Qt application's lifecycle to the system's inbound calls. Launching first starts the
 * program, then passes each document on as a file event, and termination runs the hook. Activation
 * arrives separately through a Qt signal and is kept in an atomic flag.
 */
#include "host/qt/app_delegate.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "host/qt/qt_host.h"
#include "host/inbound.h"
#include "utilities/log.h"
#include "utilities/threads.h"

AppDelegate::AppDelegate(QtHost& host, void (*program)()) : host_(host), program_(program) {
  // Naming this as the context object ends the connection when the delegate is destroyed, so the
  // lambda cannot outlive it.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                   [this](Qt::ApplicationState state) { active_.store(state == Qt::ApplicationActive); });
}

void AppDelegate::applicationWillFinishLaunching() {
  logline("applicationWillFinishLaunching", "Called.");
  if (threadnumber() == 1) setthreadname("AppDelegate");
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& documents) {
  logline("applicationDidFinishLaunching", "Start.");
  if (!startup_Launch(program_)) logline("applicationDidFinishLaunching", "No main program.");
  logline("applicationDidFinishLaunching", "End.");
  // Set even when there was no program: it records that launching is over, not that it succeeded.
  launched_.store(true, std::memory_order_relaxed);
  for (const QString& path : documents) Document::ReadFromURL(QUrl::fromLocalFile(path));
}

void AppDelegate::applicationWillTerminate() {
  logline("applicationWillTerminate", "Called.");
  shell_CallTerminationHook();
}

int64_t Document::ReadFromURL(const QUrl& url) {
  // A URL that is not a local file becomes an empty path, which is refused with the document error
  // and queues nothing.
  return shell_DocumentReadFromPath(url.isLocalFile() ? url.toLocalFile().toStdString() : std::string());
}

QStringList qt_DocumentArguments(const QStringList& arguments) {
  QStringList documents;
  // Starts at 1 to skip the program name.
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if (!arguments[i].startsWith('-') && !arguments[i].isEmpty())
      documents << QFileInfo(arguments[i]).absoluteFilePath();
  return documents;
}
