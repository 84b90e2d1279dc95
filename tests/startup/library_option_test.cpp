/*
 * Checks that the library option is parsed in both spellings and that the folder it names is
 * looked up, giving either a folder or an error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "startup/options.h"
#include "startup/resource_lookup.h"

namespace fs = std::filesystem;

TEST(LibraryOption, NamesAnExistingFolder) {
  EXPECT_EQ(startup_ParseOptions({"--library", "/l"}).Library, "/l");
  EXPECT_EQ(startup_ParseOptions({"--library=/l"}).Library, "/l");
  EXPECT_EQ(startup_ParseOptions({"--library"}).Error, "option --library needs a value");

  const char* tmp = std::getenv("QV64_TEST_TMP");
  fs::path dir = fs::path(tmp ? tmp : "/tmp") / "library_option";
  fs::create_directories(dir);
  startup_ResourceChoice named = startup_FindLibrary(dir.string());
  // The folder comes back with a slash at its end, ready for a file name to be appended.
  EXPECT_EQ(named.Folder, dir.string() + "/");
  EXPECT_EQ(named.Error, "");

  startup_ResourceChoice missing = startup_FindLibrary((dir / "missing").string());
  // A folder that does not exist leaves Folder empty and names the full path in Error.
  EXPECT_EQ(missing.Folder, "");
  EXPECT_EQ(missing.Error, "the library folder \u201E" + (dir / "missing").string() + "\u201C does not exist");
  EXPECT_EQ(startup_FindLibrary("").Folder, "");
}
