// Path names (pure string work) and where the user's folders and the mounted
// volumes are on this host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// After the last "/" (the whole path without one).
std::string filename(std::string_view path);
// After the last "." of the last component; "" if none or if the path ends in ".".
std::string fileextension(std::string_view path);
// The last component without its extension and that ".".
std::string filebasename(std::string_view path);
// Up to and including the last "/"; "" without one.
std::string parentfolder(std::string_view path);

// The user's home folder with a trailing "/".
std::string homefolder();

enum class UserFolder { Home, Desktop, Documents, Downloads, Pictures, Music, Movies };
// The folder without a trailing "/": the XDG user directory where one is
// configured, else the usual name under the home folder (Movies is "Videos").
std::string userfolder(UserFolder which);

// The folder that stands for the mount folder in guest paths.
inline constexpr std::string_view volumesfolder = "/Volumes/";
// Mounted volumes, each with a trailing "/": the root file system first, then
// whatever is mounted below /media, /run/media and /mnt.
std::vector<std::string> volumefolders();
