// The desktop front end: makes the application, installs the Qt host and runs
// the program thread until the user quits.
#pragma once

#include <string>
#include <vector>

struct qt_DesktopOptions {
  void (*Program)() = nullptr;   // the program thread's routine
  std::string ResourceFolder;    // "" finds it (QV64_RESOURCES, share/qv64, build tree)
  std::string ApplicationPath;   // "" takes the running executable's
  std::vector<std::string> Documents;  // opened as file events once the program runs
};

class QCoreApplication;
class QTranslator;

// Installs Qt's German translations (from Qt's translations folder) and makes
// German the default locale. The translator, owned by the application; nullptr
// (and a log line) when they are missing.
QTranslator* qt_LoadGermanTranslations(QCoreApplication& application);

// Whether a desktop can be reached (an X11 or Wayland display, or a Qt platform named).
bool qt_DisplayPresent();

// argc and argv go to Qt, which takes its own options from them. Never
// returns: the program's threads run for the life of the process, so it ends
// here with the exit code.
int qt_RunDesktop(int argc, char** argv, const qt_DesktopOptions& options);
