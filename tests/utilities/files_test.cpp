/*
 * Exercises the file helpers on real files in a temporary folder: a test makes its files, calls a
 * helper, then checks the return value, what is left on disk and often the exact log text. The
 * return values follow a pattern: the writing functions give 0 or an errno code, while deletefile
 * and renamefile give 1 for done, 0 for refused and -1 when there is no such file. The log capture
 * is global, so begin and end must enclose just the calls whose lines are compared. Nearly every
 * test leans on setstringtofile or setbinarytofile to build its files.
 */
#include "utilities/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <filesystem>

#include "utilities/log.h"
#include "utilities/paths.h"
#include "utilities/replace_file.h"

namespace {

// A fresh folder per test, removed afterwards; paths end without "/".
class HostFiles : public ::testing::Test {
 protected:
  // QV64_TEST_TMP chooses the parent folder; unset or empty, the system's temporary folder serves.
  void SetUp() override {
    const char* base = std::getenv("QV64_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "files-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in pattern, so dir can be taken only after the
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(dir, ignored);
  }
  std::string at(const std::string& name) const { return dir + "/" + name; }
  // A failed write is recorded but does not stop the test, and the path is returned all the same.
  std::string make(const std::string& name, std::string_view content = "data") const {
    EXPECT_EQ(setstringtofile(at(name), content), 0);
    return at(name);
  }
  std::string dir;
};

}  // namespace

// Kinds are -1 for an empty path, 0 for nothing there, 1 for a file and 2 for a folder. Links are
// followed, so a dangling one counts as nothing there.
TEST_F(HostFiles, KindOfPaths) {
  make("file");
  std::filesystem::create_directory(at("folder"));
  std::filesystem::create_symlink(at("file"), at("link"));
  std::filesystem::create_symlink(at("missing"), at("dangling"));
  struct Case { std::string path; int kind; };
  const Case cases[] = {{"", -1}, {dir, 2}, {at("folder"), 2}, {at("file"), 1}, {at("missing"), 0},
                        {at("link"), 1}, {at("dangling"), 0}};
  for (const auto& c : cases) EXPECT_EQ(filekind(c.path), c.kind) << c.path;
}

TEST_F(HostFiles, WriteAndReadBack) {
  std::vector<std::uint8_t> bytes{0, 1, 2, 0xFF, 0x80};
  EXPECT_EQ(setbinarytofile(at("bin"), bytes), 0);
  EXPECT_EQ(getbinaryfromfile(at("bin")), bytes);
  EXPECT_EQ(gettextfromfile(at("bin")).Elements, bytes);
  EXPECT_EQ(filesize(at("bin")), 5);

  // Rewriting replaces the contents in place, shorter included.
  EXPECT_EQ(setstringtofile(at("bin"), "Größe 😀"), 0);
  EXPECT_EQ(getstringfromfile(at("bin")), "Größe 😀");  // above U+FFFF written whole
  // In UTF-8 "Größe" takes 7 bytes, the space 1 and the emoji 4. The size is in bytes, not
  // characters.
  EXPECT_EQ(filesize(at("bin")), 12);

  std::vector<std::uint8_t> big(300000);
  // The values run 0, 7, ... 252, 3 and so on, so bytes that are lost or swapped show up in the
  // comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 7);
  EXPECT_EQ(setbinarytofile(at("big"), big), 0);
  EXPECT_EQ(getbinaryfromfile(at("big")), big);

  EXPECT_EQ(setbinarytofile(at("empty"), {}), 0);
  log_capture_begin();
  EXPECT_TRUE(getbinaryfromfile(at("empty")).empty());
  EXPECT_EQ(log_capture_end(), "");  // an empty file is no error
}

TEST_F(HostFiles, ReadFailuresLogOnceWithTheirOwnName) {
  log_capture_begin();
  EXPECT_TRUE(getbinaryfromfile(at("missing")).empty());
  EXPECT_TRUE(gettextfromfile(at("missing")).Elements.empty());
  // -1 keeps a failure apart from an empty file, whose size is 0.
  EXPECT_EQ(filesize(at("missing")), -1);
  EXPECT_EQ(log_capture_end(),
            "getbinaryfromfile: Error #No such file or directory\n"
            "gettextfromfile: Error #No such file or directory\n"
            "filesize: Error #No such file or directory\n");
  EXPECT_GE(filesize(dir), 0);  // folders have a size too
}

// Ten bytes in pieces of 4 arrive as 4, 4, 2; in pieces of 5 as 5, 5 with no empty piece at the
// end. An empty file never calls the receiver.
TEST_F(HostFiles, PiecesCoverTheFileAndStopWhenAsked) {
  std::vector<std::uint8_t> bytes(10);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i);
  ASSERT_EQ(setbinarytofile(at("ten"), bytes), 0);
  ASSERT_EQ(setbinarytofile(at("empty"), {}), 0);
  struct Case {
    std::string name;
    std::size_t piece, stop_after;  // stop_after: pieces taken before take says stop
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {{"ten", 4, 99, {4, 4, 2}}, {"ten", 5, 99, {5, 5}}, {"ten", 64, 99, {10}},
                        {"ten", 3, 2, {3, 3}},     {"empty", 4, 99, {}}};
  for (const Case& c : cases) {
    std::vector<std::size_t> sizes;
    std::vector<std::uint8_t> got;
    log_capture_begin();
    EXPECT_TRUE(getpiecesfromfile(at(c.name), c.piece, [&](const std::uint8_t* p, std::size_t n) {
      sizes.push_back(n);
      got.insert(got.end(), p, p + n);
      // With stop_after 2 the second call returns false, since 2 < 2 fails, and the remaining four
      // bytes are not delivered. Stopping this way still counts as success.
      return sizes.size() < c.stop_after;
    }));
    EXPECT_EQ(log_capture_end(), "");
    EXPECT_EQ(sizes, c.sizes) << c.name << " in pieces of " << c.piece;
    // got may be shorter than bytes after a stop, so it is compared as a prefix.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin())) << c.name;
  }
  log_capture_begin();
  EXPECT_FALSE(getpiecesfromfile(at("missing"), 4, [](const std::uint8_t*, std::size_t) { return true; }));
  // A folder fails too, with an error of its own, instead of passing for an empty file.
  EXPECT_FALSE(getpiecesfromfile(dir, 4, [](const std::uint8_t*, std::size_t) { return true; }));
  EXPECT_EQ(log_capture_end(),
            "getpiecesfromfile: Error #No such file or directory\n"
            "getpiecesfromfile: Error #Is a directory\n");
}

TEST_F(HostFiles, StringFallsBackToMacRoman) {
  // "Ä€ß" and a curly quote in Mac OS Roman: 0x80, 0xDB, 0xA7, 0xD2 are not UTF-8.
  ASSERT_EQ(setbinarytofile(at("roman"), {'A', 0x80, 0xDB, 0xA7, 0xD2, 0xF0, '\r'}), 0);
  log_capture_begin();
  // One invalid byte makes the whole file be read as Mac Roman. 0xF0 becomes the private-use
  // character U+F8FF, written EF A3 BF, and the carriage return is kept.
  EXPECT_EQ(getstringfromfile(at("roman")), "AÄ€ß“\xEF\xA3\xBF\r");
  std::string log = log_capture_end();
  EXPECT_EQ(log.rfind("getstringfromfile: Error #", 0), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  log_capture_begin();
  EXPECT_EQ(getstringfromfile(at("missing")), "");
  // Two equal lines, where the undecodable file above logs one: here the second attempt fails as
  // well.
  EXPECT_EQ(log_capture_end(),
            "getstringfromfile: Error #No such file or directory\n"
            "getstringfromfile: Error #No such file or directory\n");
}

// The writers hand back the errno value itself, so a caller can tell the causes apart; the log
// carries the same error as text.
TEST_F(HostFiles, WriteIntoMissingFolderReportsTheCode) {
  log_capture_begin();
  EXPECT_EQ(setstringtofile(at("nowhere/x"), "a"), ENOENT);
  EXPECT_EQ(setbinarytofile(at("nowhere/x"), {1}), ENOENT);
  EXPECT_EQ(log_capture_end(),
            "setstringtofile: Error #No such file or directory\n"
            "setbinarytofile: Error #No such file or directory\n");
}

TEST_F(HostFiles, DeleteOnlyFiles) {
  std::string file = make("gone");
  std::filesystem::create_directory(at("folder"));
  EXPECT_EQ(deletefile(file), 1);
  EXPECT_EQ(filekind(file), 0);
  // -1 means there was no file to delete: already gone, a folder or an empty path. A file that
  // exists but may not be deleted gives 0, as the locked file below shows.
  EXPECT_EQ(deletefile(file), -1);
  EXPECT_EQ(deletefile(at("folder")), -1);
  EXPECT_EQ(filekind(at("folder")), 2);
  EXPECT_EQ(deletefile(""), -1);
}

// The lock has to stop deleting, renaming and both ways of writing, each logging under its own
// name, and the contents must survive the attempts.
TEST_F(HostFiles, LockedFilesRefuseEveryChange) {
  std::string file = make("locked", "keep");
  EXPECT_FALSE(filelocked(file));
  EXPECT_EQ(lockfile(file, true), 1);
  EXPECT_TRUE(filelocked(file));

  log_capture_begin();
  EXPECT_EQ(deletefile(file), 0);
  EXPECT_EQ(renamefile(file, "other"), 0);
  EXPECT_EQ(setstringtofile(file, "lost"), EPERM);
  EXPECT_EQ(setbinarytofile(file, {1, 2}), EPERM);
  EXPECT_EQ(log_capture_end(),
            "deletefile: Error #Operation not permitted\n"
            "renamefile: Error #Operation not permitted\n"
            "setstringtofile: Error #Operation not permitted\n"
            "setbinarytofile: Error #Operation not permitted\n");
  EXPECT_EQ(getstringfromfile(file), "keep");
  EXPECT_EQ(filekind(at("other")), 0);

  EXPECT_EQ(lockfile(file, false), 1);
  EXPECT_FALSE(filelocked(file));
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // Unlocking must leave the owner able to write, which the write and the delete below depend on.
  EXPECT_TRUE(info.st_mode & S_IWUSR);
  EXPECT_EQ(setstringtofile(file, "changed"), 0);
  EXPECT_EQ(deletefile(file), 1);

  std::filesystem::create_directory(at("folder"));
  // Only files can be locked; a folder or a missing path gives -1.
  EXPECT_EQ(lockfile(at("folder"), true), -1);
  EXPECT_EQ(lockfile(at("missing"), true), -1);
}

// The second argument is a bare name within the same folder, not a path. A name already taken
// gives -2 and leaves both files untouched.
TEST_F(HostFiles, RenameNeverReplaces) {
  std::string a = make("abc", "A"), other = make("other", "O");
  EXPECT_EQ(renamefile(a, "other"), -2);
  EXPECT_EQ(getstringfromfile(a), "A");
  EXPECT_EQ(getstringfromfile(other), "O");

  EXPECT_EQ(renamefile(a, "new name"), 1);
  EXPECT_EQ(filekind(a), 0);
  EXPECT_EQ(getstringfromfile(at("new name")), "A");

  // On a case-blind file system the new name already seems to exist, being the same file, so a
  // plain test for existence would wrongly refuse this. Renaming to the identical name succeeds
  // too.
  EXPECT_EQ(renamefile(at("new name"), "NEW NAME"), 1);  // case-only change
  EXPECT_EQ(getstringfromfile(at("NEW NAME")), "A");
  EXPECT_EQ(renamefile(at("NEW NAME"), "NEW NAME"), 1);

  EXPECT_EQ(renamefile(at("missing"), "x"), -1);
  std::filesystem::create_directory(at("folder"));
  EXPECT_EQ(renamefile(at("folder"), "x"), -1);
  EXPECT_EQ(filekind(at("folder")), 2);
}

TEST_F(HostFiles, RenameCaseOnlyOntoAnotherEntryOfTheSameFileIsRefused) {
  // Two names of one file differing in case look like a case-blind file system; the
  // second name must survive.
  std::string lower = make("abc", "A");
  // A hard link gives one file two names. This needs a file system that tells "abc" from "ABC";
  // elsewhere link fails and the test ends here.
  ASSERT_EQ(link(lower.c_str(), at("ABC").c_str()), 0);
  EXPECT_EQ(renamefile(lower, "ABC"), -2);
  EXPECT_EQ(filekind(lower), 1);
  EXPECT_EQ(filekind(at("ABC")), 1);
  // Exactly the two names remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);  // no intermediate left behind

  std::string x = make("x"), X = make("X", "other");
  EXPECT_EQ(renamefile(x, "X"), -2);  // a different file that differs only in case
  EXPECT_EQ(getstringfromfile(X), "other");
}

TEST_F(HostFiles, RenameRejectsNamesThatLeaveTheFolder) {
  std::string a = make("a");
  // The folder sub exists, so "sub/b" would be a valid target; its refusal has to come from the
  // check of the name.
  std::filesystem::create_directory(at("sub"));
  log_capture_begin();
  for (const char* name : {"", ".", "..", "sub/b", "../a2"}) EXPECT_EQ(renamefile(a, name), 0) << name;
  std::string log = log_capture_end();
  // One log line for each of the five names.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
  EXPECT_EQ(filekind(a), 1);
  EXPECT_EQ(filekind(at("sub/b")), 0);
}

// The helper receives a writer, which passes bytes to put and returns whether it succeeded. The
// first argument is the name that log lines start with.
TEST_F(HostFiles, ReplaceFileWritesAllOrKeepsTheOldFile) {
  // The returned lambda holds only a view of the text, which is fine for the string literals used
  // here.
  auto writes = [](std::string_view text) {
    return [text](const replacefile_put& put) {
      return put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
  };
  auto listing = [&] {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
  };
  // A new file, and an old one replaced with its permissions kept.
  EXPECT_EQ(replacefile("test", at("new"), writes("fresh")), 0);
  EXPECT_EQ(getstringfromfile(at("new")), "fresh");
  make("old", "old contents");
  // 0640 is set explicitly, so that keeping it can be told from new files simply getting their
  // default permissions.
  ASSERT_EQ(chmod(at("old").c_str(), 0640), 0);
  EXPECT_EQ(replacefile("test", at("old"), writes("new contents")), 0);
  EXPECT_EQ(getstringfromfile(at("old")), "new contents");
  struct stat info;
  ASSERT_EQ(stat(at("old").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A writer that gives up leaves the old file as it was.
  log_capture_begin();
  // Any non-zero result will do; no particular code is expected when the writer gives up.
  EXPECT_NE(replacefile("test", at("old"), [](const replacefile_put&) { return false; }), 0);
  EXPECT_EQ(getstringfromfile(at("old")), "new contents");
  // A locked file and a folder are refused.
  make("locked", "keep");
  ASSERT_EQ(lockfile(at("locked"), true), 1);
  EXPECT_EQ(replacefile("test", at("locked"), writes("x")), EPERM);
  EXPECT_EQ(getstringfromfile(at("locked")), "keep");
  std::filesystem::create_directory(at("folder"));
  EXPECT_EQ(replacefile("test", at("folder"), writes("x")), EISDIR);
  EXPECT_NE(log_captured().find("test: Error #Operation not permitted"), std::string::npos);
  log_capture_end();
  // Unlocked again so that TearDown, which ignores errors, does not leave the file behind.
  lockfile(at("locked"), false);

  // Through a link the file it names is replaced; the link stays a link.
  std::filesystem::create_symlink(at("new"), at("link"));
  EXPECT_EQ(replacefile("test", at("link"), writes("via link")), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(at("link")));
  EXPECT_EQ(getstringfromfile(at("new")), "via link");
  // Just the five names the test made: neither the successful nor the refused replacements leave a
  // temporary file.
  EXPECT_EQ(listing(), (std::vector<std::string>{"folder", "link", "locked", "new", "old"}));
}
