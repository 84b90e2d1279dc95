// qv64: the emulator and machine-code monitor from the command line.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/factory.h"
#include "startup/front_ends.h"
#include "startup/main_program.h"
#include "startup/options.h"
#include "startup/resource_lookup.h"
#include "utilities/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  startup_Options options = startup_ParseOptions(args);
  if (!options.Error.empty()) {
    std::fprintf(stderr, "qv64: %s\nTry 'qv64 --help' for the options.\n", options.Error.c_str());
    return 2;
  }
  if (options.Help) {
    std::fputs(startup_Usage().c_str(), stdout);
    return 0;
  }
  bool desktop = !options.Batch && !options.Terminal && host_DesktopPresent();
  // Standard output belongs to the monitor (batch transcript or the drawn window);
  // on the desktop it carries the log.
  if (!options.LogFile.empty()) {
    if (!log_tofile(options.LogFile)) {
      std::fprintf(stderr, "qv64: cannot write the log file %s\n", options.LogFile.c_str());
      return 2;
    }
  } else if (desktop) {
    log_tostdout();
  } else if (!options.Batch && isatty(STDERR_FILENO)) {
    log_silence();  // log lines would scribble over the window drawn in this terminal
  } else {
    log_tostderr();
  }

  std::string executable = startup_ExecutablePath(argv[0]);
  startup_ResourceChoice resources = startup_FindResources(options.Resources, executable);
  if (!resources.Error.empty()) {
    std::fprintf(stderr, "qv64: %s\n", resources.Error.c_str());
    return 2;
  }
  if (resources.Folder.empty()) logline("qv64", "No resource folder found: no ROM image and no fonts");

  if (desktop) return host_RunDesktop(argc, argv, {MainProgram, resources.Folder, executable, options.Documents});
  if (!options.Documents.empty())
    logline("qv64", "Documents are opened on the desktop only; ignoring " + std::to_string(options.Documents.size()));

  host_InstallHeadless({nullptr, resources.Folder, executable, {}});

  int status = options.Batch ? startup_RunBatch(options) : startup_RunTerminal(options);
  startup_Exit(status);
}
