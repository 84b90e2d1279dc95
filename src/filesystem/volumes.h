// "/Volumes/" in guest paths: the mount folders of this machine under one
// folder, as the guest expects them.
#pragma once

#include <string>
#include <vector>

#include "filesystem/catalog.h"

// The volume items of the folder "/Volumes/": the root file system as "Root",
// every other mount folder by its last component.
std::vector<f_CatItem> f_VolumeItems();

// The host path of a guest path: "/Volumes/name/rest" becomes the mount
// folder of that volume followed by rest; every other path is unchanged.
std::string f_HostPath(const std::string& path);
