// Where the program finds its resources (the ROM image and the fonts).
#pragma once

#include <string>

struct startup_ResourceChoice {
  std::string Folder;  // with a trailing "/"; empty when none was found
  std::string Error;   // why an explicitly named folder cannot be used
};

// In this order: the folder named on the command line (optionName, may be
// empty), the environment variable QV64_RESOURCES, "resources/" beside the
// executable (the build tree), and the installed data folder ("share/qv64"
// beside the executable's "bin/", then the configured install prefix).
// A folder named on the command line must hold the ROM image and the monitor's
// font; without them it is an error naming what is missing.
startup_ResourceChoice startup_FindResources(const std::string& optionName, const std::string& executable);

// The resource files that folder lacks, named and joined by " and "; empty
// when both are there.
std::string startup_MissingResources(const std::string& folder);

// The folder named with --library, absolute and with a trailing "/"; an
// error when it is no folder. Empty when none was named.
startup_ResourceChoice startup_FindLibrary(const std::string& optionName);

// The executable's own path, for the lookup above.
std::string startup_ExecutablePath(const char* argv0);

// Where the log goes when no --log is given: qv64.log in
// $XDG_STATE_HOME/qv64/ (by default ~/.local/state/qv64/), its folder made
// when missing.
std::string startup_DefaultLogFile();
