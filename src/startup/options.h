// The command line of qv64.
#pragma once

#include <string>
#include <vector>

struct startup_Options {
  bool Batch = false;
  bool Screen = false;
  bool Help = false;
  bool Terminal = false;  // the terminal front end even where a desktop is there
  bool Dap = false;       // serve a debugger client, with no window
  // Serve the debugger client on this TCP port of 127.0.0.1 instead of
  // standard input and output (0: any free port); -1: not asked for.
  int DapPort = -1;
  bool Verbose = false;   // the log also on standard error
  std::string Resources;
  std::string LogFile;  // "-": standard error; empty: the default log file
  std::string Library;  // the guest file system's start folder instead of the library
  std::string Graphics = "auto";  // how the terminal shows guest graphics: auto, kitty, sixel, blocks, off
  std::string PrinterFile;  // the printer's text is also written there
  // With --batch or the debugger adapter: a runaway guest is stopped after
  // this many seconds, or once it has executed this many instructions (0: no limit).
  double Timeout = 0;
  long long MaxInstructions = 0;
  std::string Error;  // set when the command line cannot be used
  std::vector<std::string> Documents;  // files to open, handed to the program as file events
};

startup_Options startup_ParseOptions(const std::vector<std::string>& args);
std::string startup_Usage();
