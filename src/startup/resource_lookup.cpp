// The resource lookup: explicit choices first, then where the build and the
// installation put the files.
#include "startup/resource_lookup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "startup/main_program.h"
#include "utilities/log.h"
#include "utilities/paths.h"

#ifndef QV64_INSTALL_DATADIR
// Used only when the build does not define the folder itself; it is the last place
// startup_FindResources tries.
#define QV64_INSTALL_DATADIR "/usr/local/share/qv64"
#endif

namespace fs = std::filesystem;

namespace {

// The error_code overload does not throw, so a path that is missing or cannot be examined simply
// counts as no folder. A symbolic link to a folder counts as one.
bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Normalising works on the text alone: "/a/b/../c" becomes "/a/c/", and a slash already there is
// not doubled.
std::string with_slash(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

// On Linux the link names the real binary even when it was started through a symbolic link, so the
// folders beside it can be found. Without it, argv0 is made absolute against the current folder.
std::string startup_ExecutablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  return fs::absolute(argv0 ? argv0 : "qv64", ec).string();
}

std::string startup_MissingResources(const std::string& folder) {
  std::string missing;
  for (const char* name : {startup_RomName, startup_MonitorFontName}) {
    std::error_code ec;
    if (fs::is_regular_file(fs::path(folder) / name, ec)) continue;
    missing += (missing.empty() ? "" : " and ") + std::string("\u201E") + name + "\u201C";
  }
  return missing;
}

// A bad folder from the command line is an error and ends the search, while a bad QV64_RESOURCES
// is only logged and the search goes on.
startup_ResourceChoice startup_FindResources(const std::string& optionName, const std::string& executable) {
  if (!optionName.empty()) {
    if (!is_folder(optionName)) return {"", "the resource folder \u201E" + optionName + "\u201C does not exist"};
    // A folder named by hand that holds neither would start a blank window.
    std::string missing = startup_MissingResources(optionName);
    if (!missing.empty()) return {"", "the resource folder \u201E" + optionName + "\u201C lacks " + missing};
    return {with_slash(fs::absolute(optionName)), ""};
  }
  if (const char* env = std::getenv("QV64_RESOURCES"); env && *env) {
    if (is_folder(env)) return {with_slash(fs::absolute(env)), ""};
    logline("startup_FindResources", std::string("QV64_RESOURCES names no folder: \u201E") + env + "\u201C");
  }
  // For "/opt/q/bin/qv64" the candidates are "/opt/q/bin/resources", "/opt/q/resources",
  // "/opt/q/share/qv64" and the configured folder. The first that exists wins; its contents are
  // not checked.
  fs::path bin = fs::path(executable).parent_path();
  std::vector<fs::path> candidates = {bin / "resources", bin.parent_path() / "resources",
                                      bin.parent_path() / "share" / "qv64", fs::path(QV64_INSTALL_DATADIR)};
  for (const fs::path& c : candidates)
    if (is_folder(c)) return {with_slash(c), ""};
  // Finding nothing is no error: both fields stay empty and the caller decides how to go on.
  return {"", ""};
}

startup_ResourceChoice startup_FindLibrary(const std::string& optionName) {
  if (optionName.empty()) return {"", ""};
  if (!is_folder(optionName)) return {"", "the library folder \u201E" + optionName + "\u201C does not exist"};
  return {with_slash(fs::absolute(optionName)), ""};
}

std::string startup_DefaultLogFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is ignored, as the log's place would otherwise depend on the current
  // folder.
  fs::path folder = state && *state == '/' ? fs::path(state) : fs::path(homefolder()) / ".local/state";
  folder /= "qv64";
  std::error_code ec;
  // A failure is not reported here; it shows when the caller opens the log file.
  fs::create_directories(folder, ec);
  return (folder / "qv64.log").string();
}
