// Guest file names resolved against the prefix.
#pragma once

#include <string>

// "File „name“", as the messages name a file.
inline std::string f_Quoted(const std::string& name) { return "File \u201E" + name + "\u201C"; }

// The host path of a guest file name: FSPrefix + name. A name that would leave
// the prefix folder (an absolute path, ".." above it, a NUL byte that would cut
// the path) is refused: the service's missing-file error 6 and a log line.
bool f_ResolveName(const char* service, const std::string& name, std::string& path);

// The check most services make first: the resolved name must be a file.
// A folder is error 13, a missing file and an empty path error 6, each with
// its log line.
bool f_ResolveFile(const char* service, const std::string& name, std::string& path);
