// Creating, deleting, renaming and locking files in the prefix folder.
#include <string>

#include "filesystem/guest_paths.h"
#include "filesystem/guest_strings.h"
#include "filesystem/services.h"
#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/paths.h"

bool FSCreate(int64_t nameAddress) {
  std::string name = f_GetGuestString(nameAddress);
  // Tested before the name is resolved, so an empty name gets its own error number.
  if (name.empty()) {
    f_SetError(18);
    logline("FSCreate", "Filename is empty.");
    return false;
  }
  std::string path;
  if (!f_ResolveName("FSCreate", name, path)) return false;
  // A folder of that name counts as existing too, so nothing is overwritten with the empty text
  // below.
  if (filekind(path) != 0) {
    f_SetError(17);
    logline("FSCreate", f_Quoted(name) + " already exists.");
    return false;
  }
  setstringtofile(path, "");
  // Success is judged by whether a file is there now, not by an answer from setstringtofile.
  if (filekind(path) == 1) {
    f_SetError(0);
    return true;
  }
  f_SetError(24);
  logline("FSCreate", f_Quoted(name) + " could not be created.");
  return false;
}

bool FSDelete(int64_t nameAddress) {
  std::string name = f_GetGuestString(nameAddress);
  std::string path;
  if (!f_ResolveFile("FSDelete", name, path)) return false;
  // Only 1 counts as done; any other answer becomes error 10.
  if (deletefile(path) == 1) {
    f_SetError(0);
    return true;
  }
  f_SetError(10);
  logline("FSDelete", f_Quoted(name) + " could not be deleted.");
  return false;
}

// The old name must resolve to a file, while the new one is only turned into a path and must not
// exist yet. The error number tells a taken name (17) from a failed rename (10).
bool FSRename(int64_t oldAddress, int64_t newAddress) {
  std::string name = f_GetGuestString(oldAddress);
  std::string newName = f_GetGuestString(newAddress);
  std::string path, newPath;
  if (!f_ResolveFile("FSRename", name, path)) return false;
  if (!f_ResolveName("FSRename", newName, newPath)) return false;
  if (filekind(newPath) != 0) {
    f_SetError(17);
    logline("FSRename", "Duplicate File Name \u201E" + newName + "\u201C.");
    return false;
  }
  // Names are relative to the prefix and a rename stays in the file's folder:
  // "sub/a" may become "sub/b", never "b".
  if (parentfolder(newPath) == parentfolder(path) && renamefile(path, filename(newPath)) == 1) {
    f_SetError(0);
    return true;
  }
  // Reached when renamefile failed, and also when the folders differ, in which case it was not
  // called at all.
  f_SetError(10);
  logline("FSRename", f_Quoted(name) + " could not be renamed.");
  return false;
}

bool FSLock(int64_t nameAddress, int64_t flag) {
  std::string name = f_GetGuestString(nameAddress);
  std::string path;
  if (!f_ResolveFile("FSLock", name, path)) return false;
  // Only the lowest bit of flag counts: 1 and 3 lock the file, 0 and 2 unlock it.
  if (lockfile(path, (flag & 1) != 0) == 1) {
    f_SetError(0);
    return true;
  }
  f_SetError(10);
  logline("FSLock", f_Quoted(name) + " lock-status could not be changed.");
  return false;
}
