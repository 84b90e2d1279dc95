/*
 * Calls the services that create, rename, lock and delete files directly, with names placed in
 * guest memory. Each call is checked by its result and mostly by the error number, the log or the
 * state of the disk as well. All paths are relative to FSPrefix, which some tests change to see
 * what a name may reach.
 */
#include <filesystem>

#include "fs_fixture.h"

namespace fs = std::filesystem;

using Management = FileSystemTest;

TEST_F(Management, CreateRenameLockDelete) {
  EXPECT_TRUE(FSCreate(str("new.txt")));
  EXPECT_EQ(filekind(at("new.txt")), 1);
  EXPECT_FALSE(FSCreate(str("new.txt")));
  EXPECT_EQ(error(), 17);
  EXPECT_TRUE(logged("FSCreate: File \u201Enew.txt\u201C already exists."));

  make("other");
  // The second name needs its own address: str writes to kName by default, and both strings are in
  // place before the service runs.
  EXPECT_FALSE(FSRename(str("new.txt"), str("other", kName2)));
  EXPECT_EQ(error(), 17);
  EXPECT_TRUE(logged("FSRename: Duplicate File Name \u201Eother\u201C."));
  // Renaming a file to its own name is refused as a duplicate as well.
  EXPECT_FALSE(FSRename(str("new.txt"), str("new.txt", kName2)));
  EXPECT_EQ(error(), 17);
  EXPECT_TRUE(FSRename(str("new.txt"), str("renamed.txt", kName2)));
  EXPECT_EQ(filekind(at("renamed.txt")), 1);
  EXPECT_EQ(filekind(at("new.txt")), 0);

  EXPECT_TRUE(FSLock(str("renamed.txt"), 1));
  EXPECT_FALSE(FSDelete(str("renamed.txt")));
  EXPECT_EQ(error(), 10);
  EXPECT_TRUE(logged("FSDelete: File \u201Erenamed.txt\u201C could not be deleted."));
  EXPECT_FALSE(FSRename(str("renamed.txt"), str("x", kName2)));
  EXPECT_EQ(error(), 10);
  EXPECT_TRUE(FSLock(str("renamed.txt"), 0));
  EXPECT_TRUE(FSDelete(str("renamed.txt")));
  EXPECT_EQ(filekind(at("renamed.txt")), 0);
  // The refused rename left 10 here; the successful calls after it have cleared the number.
  EXPECT_EQ(error(), 0);

  // Within a subfolder a rename stays there.
  fs::create_directory(at("sub"));
  make("sub/a");
  EXPECT_TRUE(FSRename(str("sub/a"), str("sub/b", kName2)));
  EXPECT_EQ(filekind(at("sub/b")), 1);
  // The new name is taken from the prefix, not from the old file's folder, so this would move the
  // file out of sub/. It is refused and the file stays.
  EXPECT_FALSE(FSRename(str("sub/b"), str("b", kName2)));
  EXPECT_EQ(error(), 10);
  EXPECT_EQ(filekind(at("sub/b")), 1);
}

TEST_F(Management, Refusals) {
  fs::create_directory(at("Folder"));
  EXPECT_FALSE(FSCreate(str("Folder")));
  EXPECT_EQ(error(), 17);

  // An empty name fails before the prefix is looked at.
  FSPrefix = "";
  EXPECT_FALSE(FSCreate(str("")));
  EXPECT_EQ(error(), 18);
  EXPECT_TRUE(logged("FSCreate: Filename is empty."));
  // The same empty name gives 6 here, while FSCreate gives 18.
  EXPECT_FALSE(FSDelete(str("")));
  EXPECT_EQ(error(), 6);
  EXPECT_TRUE(logged("FSDelete: Unknown Error."));
  FSPrefix = dir;

  // The folder missing/ does not exist, and the service does not create it.
  EXPECT_FALSE(FSCreate(str("missing/x")));
  EXPECT_EQ(error(), 24);
  EXPECT_TRUE(logged("FSCreate: File \u201Emissing/x\u201C could not be created."));

  // The service name is also the start of the expected log line. The call is wrapped so that its
  // strings are written to guest memory just before it runs.
  struct Case { const char* service; std::function<bool()> call; };
  const Case onFolder[] = {{"FSDelete", [&] { return FSDelete(str("Folder")); }},
                           {"FSRename", [&] { return FSRename(str("Folder"), str("F2", kName2)); }},
                           {"FSLock", [&] { return FSLock(str("Folder"), 1); }}};
  for (const Case& c : onFolder) {
    EXPECT_FALSE(c.call()) << c.service;
    EXPECT_EQ(error(), 13) << c.service;
    EXPECT_TRUE(logged(std::string(c.service) + ": File \u201EFolder\u201C is a folder.")) << c.service;
  }
  const Case onMissing[] = {{"FSDelete", [&] { return FSDelete(str("gone")); }},
                            {"FSRename", [&] { return FSRename(str("gone"), str("F2", kName2)); }},
                            {"FSLock", [&] { return FSLock(str("gone"), 1); }}};
  for (const Case& c : onMissing) {
    EXPECT_FALSE(c.call()) << c.service;
    EXPECT_EQ(error(), 6) << c.service;
    EXPECT_TRUE(logged(std::string(c.service) + ": File \u201Egone\u201C not found.")) << c.service;
  }
  EXPECT_EQ(filekind(at("Folder")), 2);
}

// A plain name never leaves the prefix folder.
TEST_F(Management, NamesStayInsideThePrefix) {
  fs::create_directory(at("inner"));
  make("inner/secret", "s");
  FSPrefix = at("inner/");
  // make works from dir, not from FSPrefix, so top lies one folder above the prefix, where three
  // of the names below try to reach it.
  make("top", "t");
  // The explicit length of 7 keeps the zero byte inside the last name; without it the string would
  // end after the two dots.
  const std::string names[] = {"../top", "/etc/passwd", "a/../../top", std::string("..\0/top", 7)};
  for (const std::string& name : names) {
    EXPECT_FALSE(FSOpen(1, 1, str(name))) << name;
    // A name outside the prefix gets the same number as a file that is not found; only the log
    // tells the two apart.
    EXPECT_EQ(error(), 6) << name;
    EXPECT_FALSE(FSDelete(str(name))) << name;
    EXPECT_EQ(error(), 6) << name;
    EXPECT_FALSE(FSCreate(str(name))) << name;
    EXPECT_EQ(error(), 6) << name;
  }
  EXPECT_TRUE(logged("FSOpen: File \u201E../top\u201C lies outside the prefix folder."));
  // The file above the prefix has survived the attempts to open, delete and create it.
  EXPECT_EQ(content("top"), "t");
  // Climbing inside the prefix is fine.
  fs::create_directory(at("inner/x"));
  EXPECT_TRUE(FSOpen(1, 0, str("x/../secret")));
}
