/*
 * Checks how paths are cut into name, extension, base and parent, then the lookup of a user's
 * standard folders and the list of volumes. The folder lookup runs in a fixture that redirects two
 * environment variables to a scratch folder, so the real user's configuration is neither read nor
 * changed. The volume test looks at the real system and therefore checks only general rules.
 */
#include "utilities/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(PathNames, PiecesOfAPath) {
  struct Case { const char* path; const char* name; const char* extension; const char* base; const char* parent; };
  // The extension starts after the last dot of the name; dots in folder names, as in /a/b.c/d, do
  // not count. A leading dot does, so .profile has an empty base. A path ending in a slash has no
  // name and is its own parent.
  const Case cases[] = {
      {"/a/b.c/d", "d", "", "d", "/a/b.c/"},
      {"x.tar.gz", "x.tar.gz", "gz", "x.tar", ""},
      {"/a/x.tar.gz", "x.tar.gz", "gz", "x.tar", "/a/"},
      {"/a/.profile", ".profile", "profile", "", "/a/"},
      {"/a/b.", "b.", "", "b", "/a/"},
      {"name", "name", "", "name", ""},
      {"/a/folder/", "", "", "", "/a/folder/"},
      {"/", "", "", "", "/"},
      {"", "", "", "", ""},
  };
  // In each row, parent followed by name gives back the path.
  for (const auto& c : cases) {
    EXPECT_EQ(filename(c.path), c.name) << c.path;
    EXPECT_EQ(fileextension(c.path), c.extension) << c.path;
    EXPECT_EQ(filebasename(c.path), c.base) << c.path;
    EXPECT_EQ(parentfolder(c.path), c.parent) << c.path;
  }
}

namespace {

// Points HOME and XDG_CONFIG_HOME at a scratch folder for one test.
class UserFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment belongs to the whole process, so the old values are kept before setenv
    // replaces them for later tests.
    saved_home = getenv_or("HOME");
    saved_config = getenv_or("XDG_CONFIG_HOME");
    // The process id keeps test programs running at the same time out of each other's folder.
    home = std::filesystem::temp_directory_path() / ("qv64-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  }
  void TearDown() override {
    restore("HOME", saved_home);
    restore("XDG_CONFIG_HOME", saved_config);
    std::filesystem::remove_all(home);
  }
  // The flag tells an unset variable from an empty one, which restore has to treat differently.
  // The value is copied because a later setenv may invalidate the pointer from getenv.
  static std::pair<bool, std::string> getenv_or(const char* name) {
    const char* v = std::getenv(name);
    return {v != nullptr, v ? v : ""};
  }
  static void restore(const char* name, const std::pair<bool, std::string>& v) {
    if (v.first) setenv(name, v.second.c_str(), 1);
    else unsetenv(name);
  }
  std::filesystem::path home;
  std::pair<bool, std::string> saved_home, saved_config;
};

}  // namespace

TEST_F(UserFolders, XdgDirectoriesWithHomeFallbacks) {
  // The stream is a temporary, destroyed at the end of this statement; that flushes and closes the
  // file before the lookups read it.
  std::ofstream(home / "config" / "user-dirs.dirs") << "# written by a desktop\n"
                                                     << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                     << "XDG_DOWNLOAD_DIR=\"/srv/downloads/\"\n";
  std::string h = home.string();
  // homefolder ends in a slash but userfolder does not, even where the configured path has one.
  EXPECT_EQ(homefolder(), h + "/");
  EXPECT_EQ(userfolder(UserFolder::Home), h);
  EXPECT_EQ(userfolder(UserFolder::Desktop), h + "/Schreibtisch");
  EXPECT_EQ(userfolder(UserFolder::Downloads), "/srv/downloads");
  // The file has no entry for these four, so they fall back to fixed names below home, with Videos
  // for Movies.
  EXPECT_EQ(userfolder(UserFolder::Documents), h + "/Documents");
  EXPECT_EQ(userfolder(UserFolder::Pictures), h + "/Pictures");
  EXPECT_EQ(userfolder(UserFolder::Music), h + "/Music");
  EXPECT_EQ(userfolder(UserFolder::Movies), h + "/Videos");
}

TEST(Volumes, RootComesFirstAndEveryEntryIsAFolderPath) {
  auto volumes = volumefolders();
  // This stops the test on an empty list, where volumes[0] would be undefined.
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes[0], "/");
  for (const auto& v : volumes) EXPECT_EQ(v.back(), '/') << v;
  EXPECT_EQ(volumesfolder, "/Volumes/");
}
