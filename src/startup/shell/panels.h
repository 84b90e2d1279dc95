// Open and save panels; paths come back plain (no escapes, letters composed).
// openpanel and savepanel run on the main thread; the choose wrappers may be
// called from any thread: off the main thread they post the panel and poll for
// its end, so the main thread is never blocked.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> openpanel(const std::string& title, const std::string& message, const std::string& types,
                                   bool several, bool files, bool folders);
std::string choosefile(const std::string& title, const std::string& message, const std::string& types, bool files,
                       bool folders);
std::string savepanel(const std::string& name, const std::string& title, const std::string& message,
                      const std::string& types);
std::string choosesavefile(const std::string& name, const std::string& title, const std::string& message,
                           const std::string& types);
