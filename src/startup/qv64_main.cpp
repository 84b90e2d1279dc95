// qv64: the emulator and machine-code monitor from the command line.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "filesystem/library.h"
#include "host/factory/factory.h"
#include "host/standard_output.h"
#include "printer/printer.h"
#include "startup/front_ends.h"
#include "startup/main_program.h"
#include "startup/options.h"
#include "startup/resource_lookup.h"
#include "startup/shell/document.h"
#include "sourceasm/sasm_command.h"
#include "utilities/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // "qv64 asm ..." is the source assembler: no window, no guest running.
  if (!args.empty() && args[0] == "asm") return sasm_Command({args.begin() + 1, args.end()});
  startup_Options options = startup_ParseOptions(args);
  if (!options.Error.empty()) {
    std::fprintf(stderr, "qv64: %s\nTry 'qv64 --help' for the options.\n", options.Error.c_str());
    return 2;
  }
  if (options.Help) {
    std::fputs(startup_Usage().c_str(), stdout);
    return 0;
  }
  // --dap-port alone serves the client beside the desktop where there is one.
  bool desktop = !options.Batch && !options.Terminal && !options.Dap && host_DesktopPresent();
  // Standard output belongs to the monitor (batch transcript or the drawn
  // window); on the desktop it carries the log. Elsewhere the log goes to a
  // file, and standard error stays quiet unless asked for.
  const bool adapter = options.Dap || options.DapPort >= 0;
  bool drawn_here = !desktop && !options.Batch && !adapter && isatty(STDERR_FILENO);
  if (drawn_here && (options.Verbose || options.LogFile == "-")) {
    std::fputs("qv64: the log cannot go to standard error while the window is drawn in the same terminal;\n"
               "redirect it (2>FILE) or name a file with --log\n",
               stderr);
    return 2;
  }
  if (options.LogFile == "-") {
    log_tostderr();
  } else if (!options.LogFile.empty()) {
    if (!log_tofile(options.LogFile)) {
      std::fprintf(stderr, "qv64: cannot write the log file %s\n", options.LogFile.c_str());
      return 2;
    }
  } else if (desktop) {
    log_tostdout();
  } else {
    std::string file = startup_DefaultLogFile();
    if (!log_tobounded(file, 8L << 20)) {
      std::fprintf(stderr, "qv64: cannot write the log file %s; no log is kept\n", file.c_str());
      log_silence();
    }
  }
  if (options.Verbose) log_alsotostderr(true);

  if (!options.PrinterFile.empty() && !p_SetPrinterFile(options.PrinterFile)) {
    std::fprintf(stderr, "qv64: cannot write the printer file %s\n", options.PrinterFile.c_str());
    return 2;
  }

  // A file named on the command line that is not there would never show up
  // in a dialog: say so, and go on without it.
  std::vector<std::string> documents;
  for (const std::string& document : options.Documents) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(document, ec)) {
      documents.push_back(document);
    } else {
      std::fprintf(stderr, "qv64: warning: no file \u201E%s\u201C, not opened\n", document.c_str());
    }
  }
  options.Documents = documents;

  std::string executable = startup_ExecutablePath(argv[0]);
  // Standard output carries the protocol (with a port: the desktop's log, or
  // nothing); the launch names the folders.
  if (adapter) startup_Exit(startup_RunDap(options, executable, desktop, argc, argv));

  startup_ResourceChoice resources = startup_FindResources(options.Resources, executable);
  if (!resources.Error.empty()) {
    std::fprintf(stderr, "qv64: %s\n", resources.Error.c_str());
    return 2;
  }
  startup_ResourceChoice library = startup_FindLibrary(options.Library);
  if (!library.Error.empty()) {
    std::fprintf(stderr, "qv64: %s\n", library.Error.c_str());
    return 2;
  }
  f_SetLibraryFolder(library.Folder);
  if (resources.Folder.empty()) logline("qv64", "No resource folder found: no ROM image and no fonts");

  if (desktop) {
    // The guest's standard output: ours, and the system console window.
    host_SetStandardOutput([](std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
      p_ConsoleWrite(text);
    });
    return host_RunDesktop(argc, argv, {MainProgram, resources.Folder, executable, options.Documents});
  }

  host_InstallHeadless({nullptr, resources.Folder, executable, {}});
  // Files named on the command line wait for the next open dialog, as files
  // opened with the application on the desktop do.
  for (const std::string& document : options.Documents)
    shell_DocumentReadFromPath(std::filesystem::absolute(document).lexically_normal().string());

  int status = options.Batch ? startup_RunBatch(options) : startup_RunTerminal(options);
  startup_Exit(status);
}
