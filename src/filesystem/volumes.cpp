/*
 * Maps between guest paths below the volumes folder and real mount folders. Both public functions
 * rebuild the volume list on each call, so nothing is cached between them.
 */
#include "filesystem/volumes.h"

#include "utilities/paths.h"

namespace {

struct Volume {
  std::string Name;
  std::string Folder;  // with a trailing "/"
};

std::vector<Volume> volumes() {
  std::vector<Volume> list;
  for (const std::string& folder : volumefolders()) {
    std::string name = folder == "/" ? "Root" : filename(folder.substr(0, folder.size() - 1));
    bool known = false;
    // The first folder with a given name wins, so a name leads to one volume in both functions.
    for (const Volume& v : list) known = known || v.Name == name;
    if (!known) list.push_back({name, folder});
  }
  return list;
}

}  // namespace

std::vector<f_CatItem> f_VolumeItems() {
  std::vector<f_CatItem> items;
  for (const Volume& v : volumes()) {
    f_CatItem item = f_FileAttributes(v.Folder == "/" ? "/" : v.Folder.substr(0, v.Folder.size() - 1));
    item.Name = v.Name;
    item.Path = std::string(volumesfolder);
    item.Invisible = false;
    items.push_back(item);
  }
  return items;
}

std::string f_HostPath(const std::string& path) {
  if (path.compare(0, volumesfolder.size(), volumesfolder) != 0) return path;
  std::string rest = path.substr(volumesfolder.size());
  std::size_t slash = rest.find('/');
  // With "/Volumes/" as prefix, "/Volumes/Root/etc" gives the name "Root" and yields "/etc"; an
  // unknown name falls through to the unchanged path.
  std::string name = rest.substr(0, slash);
  for (const Volume& v : volumes())
    if (v.Name == name) return slash == std::string::npos ? v.Folder : v.Folder + rest.substr(slash + 1);
  return path;
}
