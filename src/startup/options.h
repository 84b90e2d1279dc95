// The command line of qv64.
#pragma once

#include <string>
#include <vector>

struct cpu65_Options {
  bool Batch = false;
  bool Screen = false;
  bool Help = false;
  std::string Resources;
  std::string LogFile;
  std::string Error;  // set when the command line cannot be used
};

cpu65_Options cpu65_ParseOptions(const std::vector<std::string>& args);
std::string cpu65_Usage();
