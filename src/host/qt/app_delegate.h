// The application's lifecycle on the desktop: launching starts the program
// thread, activation is tracked, terminating runs the program's hook.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <cstdint>

class QtHost;

class AppDelegate final : public QObject {
 public:
  AppDelegate(QtHost& host, void (*program)());
  void applicationWillFinishLaunching();
  // Starts the program thread and then hands the documents over as file events.
  void applicationDidFinishLaunching(const QStringList& documents);
  void applicationWillTerminate();
  bool Launched() const { return launched_.load(std::memory_order_relaxed); }
  bool Active() const { return active_.load(std::memory_order_relaxed); }

 private:
  QtHost& host_;
  void (*program_)();
  std::atomic<bool> launched_{false};
  std::atomic<bool> active_{false};
};

// A file the desktop opened with the application: it lives only long enough to
// become a file event.
class Document {
 public:
  // 0, or the refusal code for a URL without a path.
  static int64_t ReadFromURL(const QUrl& url);
};

// The documents among the arguments: every argument that is not an option, as
// an absolute path.
QStringList qt_DocumentArguments(const QStringList& arguments);
