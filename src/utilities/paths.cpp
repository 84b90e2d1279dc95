/*
 * Splits path names at their last "/" and ".", and finds the user's folders and the mounted
 * volumes. The splitting functions look only at the text and do not touch the disk. Folder lookups
 * start from the home folder, consult the XDG user-dirs file and fall back to fixed names. Nothing
 * is cached, so each lookup reads the environment and the files afresh.
 */
#include "utilities/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string filename(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string fileextension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.rfind('/');
  // A dot in a folder name is no extension: "a.b/c" gives "". A leading dot does count, so
  // ".profile" gives "profile", and filebasename gives "" for it.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  return std::string(path.substr(dot + 1));
}

std::string filebasename(std::string_view path) {
  std::string name = filename(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string parentfolder(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // Joined with the result of filename, this gives the whole path again.
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

namespace {

std::string home_without_slash() {
  const char* home = std::getenv("HOME");
  std::string folder = home && *home ? home : "";
  if (folder.empty()) {
    struct passwd entry, *found = nullptr;
    char buffer[4096];
    // pw_dir points into buffer, so it has to be copied into folder before this block ends.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
      folder = found->pw_dir;
  }
  if (folder.empty()) folder = "/";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The value of one key of the XDG user-dirs file, "$HOME" expanded; "" if unset.
std::string xdg_user_dir(const std::string& key, const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string file = (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // The key must come first after any blanks, so commented-out lines do not match. The first
    // match decides, even if its value is then refused.
    if (start == std::string::npos || line.compare(start, key.size() + 1, key + "=") != 0) continue;
    std::string value = line.substr(start + key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    // A relative or empty value counts as unset, which makes userfolder take its fallback.
    if (value.empty() || value[0] != '/') return "";
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
  }
  return "";
}

// Mount points in /proc/self/mounts write blanks and the like as octal escapes.
std::string unescape_mount(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    auto octal = [&](std::size_t k) { return field[i + k] >= '0' && field[i + k] <= '7'; };
    // The length test comes first because octal reads up to i + 3. "\040" gives 0 * 64 + 4 * 8 + 0
    // = 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size() && octal(1) && octal(2) && octal(3)) {
      out.push_back(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.push_back(field[i]);
  }
  return out;
}

}  // namespace

std::string homefolder() {
  std::string home = home_without_slash();
  return home == "/" ? home : home + "/";
}

std::string userfolder(UserFolder which) {
  struct Known { const char* key; const char* fallback; };
  // Rows are in the order of UserFolder, whose value is the index; a change to the enum needs the
  // same change here.
  static constexpr Known known[] = {
      {"", ""},
      {"XDG_DESKTOP_DIR", "Desktop"},
      {"XDG_DOCUMENTS_DIR", "Documents"},
      {"XDG_DOWNLOAD_DIR", "Downloads"},
      {"XDG_PICTURES_DIR", "Pictures"},
      {"XDG_MUSIC_DIR", "Music"},
      {"XDG_VIDEOS_DIR", "Videos"},
  };
  std::string home = home_without_slash();
  const Known& k = known[int(which)];
  if (which == UserFolder::Home) return home;
  std::string configured = xdg_user_dir(k.key, home);
  if (!configured.empty()) return configured;
  return (home == "/" ? "" : home) + "/" + k.fallback;
}

std::vector<std::string> volumefolders() {
  std::vector<std::string> volumes{"/"};
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point;
    if (!(fields >> device >> point)) continue;
    // Unescaping has to wait until the fields are split, or a blank in the mount point would end
    // it early.
    point = unescape_mount(point);
    for (std::string_view prefix : {"/media/", "/run/media/", "/mnt/"}) {
      if (point.size() > prefix.size() && point.compare(0, prefix.size(), prefix) == 0) {
        std::string folder = point + "/";
        bool known = false;
        // The same mount point can be listed more than once, when something is mounted over it.
        for (const auto& v : volumes) known = known || v == folder;
        if (!known) volumes.push_back(folder);
      }
    }
  }
  return volumes;
}
