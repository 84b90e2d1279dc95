/*
 * Checks how the user's library folder is located, filled from the shipped library and made the
 * prefix. The fixture points XDG_DATA_HOME into the temporary folder, so the real data folder is
 * left alone. Each test lays out what it needs under that folder and then calls
 * f_SetupLibraryPath.
 */
#include <cstdlib>
#include <filesystem>

#include "filesystem/library.h"
#include "fs_fixture.h"

namespace fs = std::filesystem;

namespace {

// The user's data folder lies in the test's own folder.
class Library : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    saved = old ? old : "";
    had = old != nullptr;
    setenv("XDG_DATA_HOME", (dir + "data").c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset must be unset again; an empty value would not be the same.
    if (had)
      setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    FileSystemTest::TearDown();
  }
  std::string saved;
  bool had = false;
};

}  // namespace

TEST_F(Library, FirstRunCopiesLaterRunsOnlyAdd) {
  EXPECT_EQ(f_UserLibraryFolder(), dir + "data/qv64/ZolBasicLibrary/");
  fs::create_directories(at("res/ZolBasicLibrary/sub"));
  make("res/ZolBasicLibrary/files.mon", "shipped");
  make("res/ZolBasicLibrary/sub/deep.txt", "deep");

  f_SetupLibraryPath(at("res"));
  std::string user = f_UserLibraryFolder();
  EXPECT_EQ(FSPrefix, user);
  EXPECT_EQ(cpu_LibraryPath, user);
  EXPECT_EQ(getstringfromfile(user + "files.mon"), "shipped");
  EXPECT_EQ(getstringfromfile(user + "sub/deep.txt"), "deep");

  // The user's changes stay; a newly shipped file is added.
  ASSERT_EQ(setstringtofile(user + "files.mon", "mine"), 0);
  make("res/ZolBasicLibrary/new.txt", "new");
  // Returns the number of files copied: only new.txt is missing from the user's folder.
  EXPECT_EQ(f_CopyMissingFiles(at("res/ZolBasicLibrary/"), user), 1);
  EXPECT_EQ(getstringfromfile(user + "files.mon"), "mine");
  EXPECT_EQ(getstringfromfile(user + "new.txt"), "new");
}

TEST_F(Library, ANamedFolderWinsAndNothingIsCopied) {
  fs::create_directories(at("res/ZolBasicLibrary"));
  make("res/ZolBasicLibrary/a", "a");
  f_SetLibraryFolder(at("mine"));
  f_SetupLibraryPath(at("res"));
  EXPECT_EQ(FSPrefix, at("mine/"));
  EXPECT_EQ(filekind(dir + "data"), 0);

  // Without a shipped library nothing is made either.
  f_SetLibraryFolder("");
  // The empty name has cancelled the named folder, so the prefix is the user's folder again,
  // though it does not exist on disk.
  f_SetupLibraryPath(at("nothing"));
  EXPECT_EQ(FSPrefix, f_UserLibraryFolder());
  EXPECT_EQ(filekind(dir + "data"), 0);
}
