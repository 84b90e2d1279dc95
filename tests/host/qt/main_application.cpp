#include <QApplication>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

QApplication& qt_TestApplication() {
  // Offscreen unless the caller chose a platform: the tests need no display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Settings the tests write stay out of the user's own.
  static std::string config =
      (std::filesystem::temp_directory_path() / ("qv64_qt_config_" + std::to_string(getpid()))).string();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  static int argc = 1;
  static char name[] = "test_host_qt";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own globals may be gone by the time statics are torn down.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}
