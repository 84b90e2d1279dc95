// qv64 --dap: a debugger client drives the machine through the Debug Adapter
// Protocol on standard input and output, with the machine headless.
#pragma once

#include <string>

struct dap_Options {
  std::string Resources;   // --resources, the default of a launch's "resources"
  std::string Library;     // --library, the default of a launch's "library"
  std::string Executable;  // for the resource lookup
};

// Serves the client until it disconnects or its input ends; the exit status.
int dap_Run(const dap_Options& options);
