/*
 * Turns guest file names into host paths below the prefix folder. The name's text is judged before
 * a path is built from it; f_ResolveName then joins it to FSPrefix, and f_ResolveFile goes on to
 * ask the host what is there.
 */
#include "filesystem/guest_paths.h"

#include "filesystem/file_table.h"
#include "filesystem/volumes.h"
#include "utilities/files.h"
#include "utilities/log.h"

namespace {

// Tracks how many folders deep the name has gone: "a/../b" runs 1, 0, 1 and passes, while
// "a/../../b" reaches -1 at its second ".." and is refused. Empty parts and "." leave the depth
// alone, so an empty name passes.
bool stays_inside(const std::string& name) {
  if (name.find('\0') != std::string::npos) return false;
  if (!name.empty() && name[0] == '/') return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

bool f_ResolveName(const char* service, const std::string& name, std::string& path) {
  if (!stays_inside(name)) {
    f_SetError(6);
    logline(service, f_Quoted(name) + " lies outside the prefix folder.");
    path.clear();
    return false;
  }
  path = f_HostPath(FSPrefix + name);
  return true;
}

bool f_ResolveFile(const char* service, const std::string& name, std::string& path) {
  if (!f_ResolveName(service, name, path)) return false;
  int kind = filekind(path);
  if (kind == 1) return true;
  f_SetError(kind == 2 ? 13 : 6);
  if (kind == 2) logline(service, f_Quoted(name) + " is a folder.");
  else if (kind == 0) logline(service, f_Quoted(name) + " not found.");
  else logline(service, "Unknown Error.");
  return false;
}
