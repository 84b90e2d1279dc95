// Host files as catalog records, and the folder loader.
#include "filesystem/catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <utility>

#include "filesystem/volumes.h"
#include "utilities/files.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"
#include "utilities/paths.h"
#include "utilities/sort.h"

namespace {

// Turns host files into catalog records and appends a folder's entries to the shared f_CatList.
// The loader reads and sorts the names, builds a record for those that can be read, applies the
// filters and, when asked, goes down into subfolders. f_CatLoad sets f_CatStatus to 0 before the
// walk; the outermost folder then reports 1 for loaded, -1 when it can't be opened or -2 when it
// is no folder. Only after a 1 are filter, path and count recorded.
struct KindRow {
  const char* Kind;
  int64_t Number;
  const char* Type;
};

// Kind name, number and type of an item; a regular file's type comes from its extension.
KindRow kind_of(mode_t mode) {
  if (S_ISREG(mode)) return {"NSFileTypeRegular", 1, ""};
  if (S_ISDIR(mode)) return {"NSFileTypeDirectory", 2, "DIR "};
  if (S_ISLNK(mode)) return {"NSFileTypeSymbolicLink", 3, "SYM "};
  if (S_ISSOCK(mode)) return {"NSFileTypeSocket", 4, "SOC "};
  if (S_ISCHR(mode)) return {"NSFileTypeCharacterSpecial", 5, "CHR "};
  if (S_ISBLK(mode)) return {"NSFileTypeBlockSpecial", 6, "BLK "};
  // A FIFO, for one, matches none of the tests above and ends here with number 0.
  return {"NSFileTypeUnknown", 0, "ILL "};
}

std::chrono::system_clock::time_point time_of(std::int64_t seconds, std::int64_t nanoseconds) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(seconds) +
                                                                      std::chrono::nanoseconds(nanoseconds)));
}

// The identity of a folder, so that a recursive load enters each one once.
using FolderId = std::pair<dev_t, ino_t>;

// The attributes of the item at path, read from host, the host path that path
// stands for: a folder's listing resolves its own path once, not once an item
// (under "/Volumes/" that reads the mount table).
f_CatItem attributes(const std::string& path, const std::string& host) {
  f_CatItem item;
  struct statx info;
  // The call describes a link itself, not its target. STATX_BTIME asks for the creation time,
  // which not every file system supplies.
  if (statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
    // After a failure the record keeps its default fields, and the two marks at the end are worked
    // out from those.
    logline("f_FileAttributes", std::string("Error #") + std::strerror(errno));
  } else {
    item.Name = filename(path);
    item.Path = parentfolder(path);
    KindRow kind = kind_of(info.stx_mode);
    item.Kind = kind.Kind;
    item.KindNum = kind.Number;
    if (kind.Number == 1) {
      // This host keeps no type and creator codes: the extension decides.
      item.FileType = f_FileTypeByExtension(fileextension(item.Name));
      item.FileCreator = "????";
    } else {
      item.FileType = kind.Type;
      item.FileCreator = "----";
    }
    item.Size = std::int64_t(info.stx_size);
    item.Modified = time_of(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    // stx_mask tells whether a creation time really came back. If not, Modified stands in, so it
    // has to be set before this line.
    item.Created = (info.stx_mask & STATX_BTIME) ? time_of(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                                                 : item.Modified;
    item.CreatedStr = f_DateText(item.Created);
    item.ModifiedStr = f_DateText(item.Modified);
    // The lock is asked about for regular files alone; other kinds are recorded as not read-only.
    item.ReadOnly = kind.Number == 1 && filelocked(host);
  }
  item.Invisible = f_IsInvisible(item.Name);
  item.Alias = item.FileType == "fdrp" || item.FileType == "SYM ";
  return item;
}

// Volumes bypass the alias, invisibility and type filters that folder entries go through; being a
// folder or a link is enough.
void load_volumes() {
  for (const f_CatItem& item : f_VolumeItems()) {
    if (item.KindNum == 2 || item.KindNum == 3) {
      logline("f_CatLoad", "Volume \u201E" + item.Name + "\u201C of type \u201E" + item.FileType + "\u201C added to list");
      f_CatList.push_back(item);
    } else {
      logline("f_CatLoad", "Volume \u201E" + item.Name + "\u201C of type \u201E" + item.FileType + "\u201C ignored");
    }
  }
}

// The folder must end in "/", because names are appended to it directly. top marks the outermost
// call: a subfolder that fails is logged and skipped without touching f_CatStatus.
void load_folder(const std::string& folder, bool recursive, bool showInvisible, bool showAliases,
                 const std::string& filter, std::set<FolderId>& entered, bool top) {
  std::string host = f_HostPath(folder);
  // Tested before the check for a host folder, since this list comes from f_VolumeItems and not
  // from reading a directory.
  if (folder == volumesfolder) {
    load_volumes();
    if (top) f_CatStatus = 1;
    return;
  }
  if (filekind(host) != 2) {
    logline("f_CatLoad", "Path '" + folder + "' does not exist.");
    if (top) f_CatStatus = -2;
    return;
  }
  struct stat self;
  // Device and inode identify the folder, whatever path led to it. If "/a/b" is a link to "/a",
  // the call for "/a/b/" finds the pair of "/a/" already in the set and returns.
  if (stat(host.c_str(), &self) == 0 && !entered.insert({self.st_dev, self.st_ino}).second) {
    logline("f_CatLoad", "Folder '" + folder + "' was listed already.");
    return;
  }
  DIR* dir = opendir(host.c_str());
  if (!dir) {
    logline("f_CatLoad", std::string("Error #") + std::strerror(errno));
    if (top) f_CatStatus = -1;
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // All names are in memory by now, so the directory is closed before the recursion and deep trees
  // don't pile up open handles.
  closedir(dir);
  sortstrings(names);
  for (const std::string& name : names) {
    // access follows links, so a link whose target is gone is skipped along with unreadable items.
    if (access((host + name).c_str(), R_OK) != 0) continue;
    f_CatItem item = attributes(folder + name, host + name);
    // This decides about listing alone. A folder that the filter keeps out of the list is still
    // entered below.
    if ((showAliases || !item.Alias) && (showInvisible || !item.Invisible) && strmatch(item.FileType, filter))
      f_CatList.push_back(item);
    // A link qualifies when filekind reports a folder at its path.
    if (recursive && (item.KindNum == 2 || item.KindNum == 3) && filekind(host + name) == 2)
      load_folder(item.Path + item.Name + "/", recursive, showInvisible, showAliases, filter, entered, false);
  }
  if (top) f_CatStatus = 1;
}

}  // namespace

std::string f_DateText(std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // localtime_r fills the caller's own struct, so threads that format dates at the same time don't
  // share a result.
  localtime_r(&t, &local);
  // The text takes 19 characters and a closing null.
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
  return text;
}

f_CatItem f_FileAttributes(const std::string& path) { return attributes(path, f_HostPath(path)); }

void f_CatLoad(const std::string& folder, bool recursive, bool showInvisible, bool showAliases,
               const std::string& filter) {
  std::set<FolderId> entered;
  f_CatStatus = 0;
  load_folder(folder, recursive, showInvisible, showAliases, filter, entered, true);
  // After a failed load, path, filter and count keep their earlier values.
  if (f_CatStatus != 1) return;
  f_CatFilter = filter;
  f_CatPath = folder;
  // Counts the whole list, including entries that were there before this load.
  f_CatCount = std::int64_t(f_CatList.size());
}

void f_ResetCatalog() {
  f_CatList.clear();
  f_CatStatus = 0;
  f_CatCount = 0;
  f_CatPath.clear();
  f_CatFilter.clear();
  f_CatTop = 0;
  // -1 stands for no selection; 0 would be the first entry.
  f_CatSelected = -1;
  f_CatWidth = 80;
  f_CatAscii = false;
}
