/*
 * Finds the folder the guest file system starts in and brings the user's copy of the library up to
 * date. f_SetupLibraryPath makes the choice and stores it in both FSPrefix and cpu_LibraryPath, so
 * a folder set with f_SetLibraryFolder counts only if it is set before that call.
 */
#include "filesystem/library.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "filesystem/file_table.h"
#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/paths.h"

namespace fs = std::filesystem;

namespace {

std::string library_override;

std::string with_slash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// The empty string is kept as it is, since with_slash would turn it into "/", which would count as
// a chosen folder.
void f_SetLibraryFolder(const std::string& folder) { library_override = folder.empty() ? "" : with_slash(folder); }

const std::string& f_LibraryFolderOverride() { return library_override; }

std::string f_UserLibraryFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored like an unset one; only a value starting with "/" is used.
  std::string base = data && *data == '/' ? with_slash(data) : homefolder() + ".local/share/";
  return base + "qv64/" + f_LibraryName;
}

int f_CopyMissingFiles(const std::string& from, const std::string& to) {
  std::error_code ec;
  int added = 0;
  fs::create_directories(to, ec);
  if (ec) {
    logline("f_CopyMissingFiles", "Error #" + ec.message() + " (\u201E" + to + "\u201C)");
    return -1;
  }
  // Every step reports through ec instead of throwing, and the first error ends the walk. Files
  // copied up to then stay, and a later run skips them.
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::path target = fs::path(to) / fs::relative(it->path(), from, ec);
    if (ec) break;
    // The test for an existing target does not follow links, so a link whose own target is gone
    // still counts as present and is left alone.
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
    } else if (it->is_regular_file(ec) && !fs::exists(fs::symlink_status(target, ec))) {
      if (fs::copy_file(it->path(), target, fs::copy_options::skip_existing, ec)) ++added;
    }
    if (ec) break;
  }
  if (ec) {
    logline("f_CopyMissingFiles", "Error #" + ec.message());
    return -1;
  }
  return added;
}

void f_SetupLibraryPath(const std::string& resourceFolder) {
  std::string shipped = with_slash(resourceFolder) + f_LibraryName;
  std::string user = f_UserLibraryFolder();
  if (!library_override.empty()) {
    FSPrefix = library_override;
  } else if (filekind(shipped) == 2) {
    int added = f_CopyMissingFiles(shipped, user);
    if (added > 0) logline("f_SetupLibraryPath", std::to_string(added) + " files copied to \u201E" + user + "\u201C");
    // Zero added files is the normal case of a complete copy; only -1 falls back to the shipped
    // folder.
    FSPrefix = added >= 0 ? user : shipped;
  } else if (filekind(user) == 2) {
    FSPrefix = user;
  } else {
    logline("f_SetupLibraryPath", "No library folder found; the prefix is \u201E" + user + "\u201C");
    FSPrefix = user;
  }
  cpu_LibraryPath = FSPrefix;
}
