/*
 * Checks the folder catalog against real files, links and locks made for each test.
 * f_FileAttributes describes one item, f_CatLoad fills the global f_CatList, and f_CatStr and
 * f_CatHeader format it as text. The services work on the same list but take their folder from
 * FSPrefix, and leave their results in cpu_MonitorOutput or in guest memory at kAnswer, with a
 * code in error(). Because the list is global, tests that load more than once by f_CatLoad clear
 * it in between.
 */
#include <filesystem>

#include "filesystem/catalog.h"
#include "filesystem/volumes.h"
#include "fs_fixture.h"
#include "utilities/utf8.h"

namespace fs = std::filesystem;

using Catalog = FileSystemTest;

namespace {

// Path and Name are joined without a separator, so a Path must bring its own closing slash to
// equal the at() paths expected below.
std::vector<std::string> names() {
  std::vector<std::string> list;
  for (const f_CatItem& item : f_CatList) list.push_back(item.Path + item.Name);
  return list;
}

}  // namespace

TEST_F(Catalog, TypesFollowTheExtension) {
  struct Case { const char* extension; const char* type; };
  const Case cases[] = {{"BAS", "BAS "}, {"qvfs", "VOLU"}, {"txt", "TEXT"}, {"ovr", "TEXT"}, {"JPEG", "JPEG"},
                        {"aifc", "AIFC"}, {"otf", "sfnt"}, {"database", "DATB"}, {"", "????"}, {"xyz", "????"}};
  for (const Case& c : cases) EXPECT_EQ(f_FileTypeByExtension(c.extension), c.type) << c.extension;
}

TEST_F(Catalog, InvisibleNames) {
  struct Case { const char* name; bool invisible; };
  // The near misses matter here: "Icon" is hidden only with its trailing carriage return, and a
  // dot hides a name only at the front.
  const Case cases[] = {{".profile", true}, {"Thumbs.DB", true}, {"thumbs.db", true}, {"Icon\r", true},
                        {"Icon", false}, {"mach_kernel", true}, {"Synchronize! Volume ID", true}, {"a.b", false}};
  for (const Case& c : cases) EXPECT_EQ(f_IsInvisible(c.name), c.invisible) << c.name;
}

TEST_F(Catalog, AttributesOfFilesFoldersAndLinks) {
  make("Readme", "12345");
  make("Prog.BAS");
  fs::create_directory(at("Sub"));
  fs::create_symlink(at("Sub"), at("Link"));
  lockfile(at("Prog.BAS"), true);

  f_CatItem file = f_FileAttributes(at("Readme"));
  EXPECT_EQ(file.Name, "Readme");
  EXPECT_EQ(file.Path, dir);
  EXPECT_EQ(file.Kind, "NSFileTypeRegular");
  EXPECT_EQ(file.KindNum, 1);
  EXPECT_EQ(file.Size, 5);
  EXPECT_EQ(file.FileType, "????");
  EXPECT_EQ(file.FileCreator, "????");
  EXPECT_FALSE(file.ReadOnly);
  // The time itself changes with every run, so only the length of the text and one separator are
  // checked.
  EXPECT_EQ(file.ModifiedStr.size(), 19u);
  EXPECT_EQ(file.ModifiedStr[2], '.');

  f_CatItem locked = f_FileAttributes(at("Prog.BAS"));
  EXPECT_EQ(locked.FileType, "BAS ");
  EXPECT_TRUE(locked.ReadOnly);

  f_CatItem folder = f_FileAttributes(at("Sub"));
  EXPECT_EQ(folder.KindNum, 2);
  EXPECT_EQ(folder.FileType, "DIR ");
  EXPECT_EQ(folder.FileCreator, "----");
  f_CatItem link = f_FileAttributes(at("Link"));
  // The link points to a folder, yet it is reported as a link (3) and not as its target (2).
  EXPECT_EQ(link.KindNum, 3);
  EXPECT_EQ(link.Kind, "NSFileTypeSymbolicLink");
  EXPECT_TRUE(link.Alias);

  // A missing path does not throw: it yields an item with an empty name and a log entry.
  f_CatItem missing = f_FileAttributes(at("nothing"));
  EXPECT_TRUE(missing.Name.empty());
  EXPECT_FALSE(missing.Invisible);
  EXPECT_TRUE(logged("f_FileAttributes: Error #"));
}

TEST_F(Catalog, LoadSortsFiltersAndRecursesWithoutLoops) {
  for (const char* n : {"b.bin", "A.txt", ".hidden", "c.obj", "T.tiff"}) make(n);
  fs::create_directory(at("Sub"));
  make("Sub/x.bin");
  fs::create_symlink(dir, at("Sub/Back"));  // leads back to the top

  f_CatLoad(dir, false, false, false, "");
  EXPECT_EQ(f_CatStatus, 1);
  // The order ignores case: by byte values "Sub" and "T.tiff" would come before "b.bin". The
  // hidden file is left out, and so is Sub/x.bin, since this load does not go into folders.
  EXPECT_EQ(names(), (std::vector<std::string>{at("A.txt"), at("b.bin"), at("c.obj"), at("Sub"), at("T.tiff")}));
  EXPECT_EQ(f_CatCount, 5);
  EXPECT_EQ(f_CatPath, dir);

  f_CatList.clear();
  f_CatLoad(dir, false, true, false, "bin");
  // The filter drops the folder Sub too, not just files of other kinds.
  EXPECT_EQ(names(), (std::vector<std::string>{at("b.bin")}));

  f_CatList.clear();
  f_CatLoad(dir, false, false, false, "T");
  // A filter need not be a whole extension: "T" keeps A.txt and T.tiff and drops b.bin and c.obj.
  EXPECT_EQ(names(), (std::vector<std::string>{at("A.txt"), at("T.tiff")}));

  // The folder comes before what it holds; the link back to the top is
  // listed (with aliases shown) but not entered again.
  f_CatList.clear();
  f_CatLoad(dir, true, false, true, "");
  EXPECT_EQ(names(), (std::vector<std::string>{at("A.txt"), at("b.bin"), at("c.obj"), at("Sub"), at("Sub/Back"),
                                               at("Sub/x.bin"), at("T.tiff")}));
  EXPECT_EQ(f_CatStatus, 1);

  f_CatList.clear();
  f_CatLoad(at("missing/"), false, false, false, "");
  // The status tells a missing folder (-2) from a finished load (1).
  EXPECT_EQ(f_CatStatus, -2);
  EXPECT_TRUE(logged("f_CatLoad: Path '" + at("missing/") + "' does not exist."));
}

TEST_F(Catalog, LinesAndHeadersKeepTheirWidths) {
  make(std::string(60, 'n') + ".txt", "x");
  make("Short");
  fs::create_directory(at("Folder"));
  lockfile(at("Short"), true);
  f_CatLoad(dir, false, false, false, "");
  ASSERT_EQ(f_CatList.size(), 3u);
  struct Width { int64_t width; size_t length; };
  // Each line comes out three characters shorter than the width asked for: 80 gives 77, 40 gives
  // 37, 60 gives 57. Characters are counted, not bytes, because the form that is not plain
  // contains multi-byte ones.
  for (Width w : {Width{80, 77}, Width{40, 37}, Width{60, 57}}) {
    for (bool plain : {true, false}) {
      for (const f_CatItem& item : f_CatList)
        EXPECT_EQ(utf8_count(f_CatStr(item, w.width, plain)), w.length) << w.width << " " << item.Name;
      EXPECT_EQ(utf8_count(f_CatHeader(false, w.width, plain)), w.length) << w.width;
    }
  }
  // Sorted, the list is Folder, the long name, Short; the indexes below rely on that.
  std::string longLine = f_CatStr(f_CatList[1], 80, true);
  // The first column is kept for the lock mark, a blank here and "*" for the locked file below.
  // The name of 64 characters is therefore cut to 49, which fills the 50 columns.
  EXPECT_EQ(longLine.substr(0, 50), " " + std::string(49, 'n'));
  EXPECT_EQ(f_CatStr(f_CatList[0], 80, true).substr(52, 4), "DIR ");
  // substr counts bytes, and each of these four characters takes two in UTF-8, hence 8 where the
  // plain form needs 4.
  EXPECT_EQ(f_CatStr(f_CatList[0], 80, false).substr(52, 8), "\u0082\u0083\u0083\u0084");
  EXPECT_EQ(f_CatStr(f_CatList[2], 80, true).substr(0, 6), "*Short");
  // The narrow header adds up to the same 37 columns: 5 for " Name", 12 blanks and 20 for the
  // remaining titles. A carriage return and a rule of equal length follow.
  EXPECT_EQ(f_CatHeader(true, 40, true), " Name" + std::string(12, ' ') + "Typ   Gr.  Aenderung\r" + std::string(37, '-'));
}

TEST_F(Catalog, InfoTypes) {
  fs::create_directory(at("Folder"));
  f_CatItem folder = f_FileAttributes(at("Folder"));
  EXPECT_TRUE(cpu_CatInfo(folder, 4, kAnswer));
  // This type answers with a number, so it is read as a long, while types 1 and 6 below leave a
  // string at the same place.
  EXPECT_EQ(mmu_GetLong(kAnswer, true), 0x02FFFFFF);
  EXPECT_TRUE(cpu_CatInfo(folder, 1, kAnswer));
  EXPECT_EQ(guest(), "Folder");
  EXPECT_TRUE(cpu_CatInfo(folder, 6, kAnswer));
  EXPECT_EQ(guest(), "DIR ");
  for (int64_t type : {0, 14}) {
    // A value other than zero is put there first, so the zero found afterwards proves that the
    // refused call cleared the answer.
    mmu_SetLong(kAnswer, 0x12345678, true);
    EXPECT_FALSE(cpu_CatInfo(folder, type, kAnswer));
    EXPECT_EQ(error(), 7);
    EXPECT_EQ(mmu_GetLong(kAnswer, true), 0);
    EXPECT_TRUE(logged("cpu_CatInfo: Illegal info type #" + std::to_string(type) + "."));
  }
}

TEST_F(Catalog, Services) {
  make("a.bin");
  // Nothing loaded yet.
  EXPECT_FALSE(FSCatToBuf());
  EXPECT_EQ(error(), 12);

  EXPECT_TRUE(FSCatLoad(str("")));
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(f_CatSelected, -1);
  EXPECT_TRUE(FSCatToBuf());
  std::string text(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end());
  EXPECT_EQ(text.substr(0, dir.size() + 2), dir + "\r\r");
  EXPECT_NE(text.find("\r a.bin"), std::string::npos);
  // Carriage returns separate the entries and do not end them, so the last entry has none. An
  // empty catalog, further down, still ends with the two that follow the prefix.
  EXPECT_NE(text.back(), '\r');

  EXPECT_TRUE(FSCatInfo(0, 5, kAnswer));
  EXPECT_EQ(guest(), "0");
  // With one file loaded only entry 0 exists; -1 and 1 are its neighbours on either side.
  for (int64_t n : {-1, 1}) {
    EXPECT_FALSE(FSCatInfo(n, 1, kAnswer));
    EXPECT_EQ(error(), 14);
    EXPECT_TRUE(logged("FSCatInfo: Entry #" + std::to_string(n) + " does not exist."));
  }

  // A loaded but empty catalog: the prefix and two carriage returns.
  fs::create_directory(at("Empty"));
  FSPrefix = at("Empty/");
  EXPECT_TRUE(FSCatLoad(str("")));
  EXPECT_TRUE(FSCatToBuf());
  EXPECT_EQ(std::string(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end()), FSPrefix + "\r\r");

  // The service has no path argument, so changing FSPrefix is what makes this load fail.
  FSPrefix = at("missing/");
  EXPECT_FALSE(FSCatLoad(str("")));
  EXPECT_EQ(error(), 11);
}

TEST_F(Catalog, PrefixServicesAndLongStrings) {
  FSSetPrefix(str("/some/where/"));
  EXPECT_EQ(FSPrefix, "/some/where/");
  EXPECT_EQ(error(), 0);
  EXPECT_TRUE(FSGetPrefix(kAnswer));
  EXPECT_EQ(guest(), "/some/where/");

  FSPrefix = "/" + std::string(300, 'p') + "/";
  EXPECT_FALSE(FSGetPrefix(kAnswer));
  EXPECT_EQ(error(), 15);
  // The prefix has 302 characters and a guest string holds 255, so the slash and 254 letters
  // remain. The call reports failure but still writes the shortened text.
  EXPECT_EQ(guest(), "/" + std::string(254, 'p'));

  // A catalog text longer than a guest string is cut with error 176.
  f_CatItem item;
  item.Path = FSPrefix;
  // Unlike FSGetPrefix, this call returns true although the text was cut, so the loss shows only
  // in the error code.
  EXPECT_TRUE(cpu_CatInfo(item, 2, kAnswer));
  EXPECT_EQ(error(), 176);
  EXPECT_EQ(guest().size(), 255u);
}

// "/Volumes/" lists the mount folders; the root file system comes first.
TEST_F(Catalog, VolumesFolder) {
  f_CatLoad("/Volumes/", false, false, false, "");
  EXPECT_EQ(f_CatStatus, 1);
  ASSERT_FALSE(f_CatList.empty());
  EXPECT_EQ(f_CatList[0].Name, "Root");
  EXPECT_EQ(f_CatList[0].Path, "/Volumes/");
  EXPECT_EQ(f_CatList[0].KindNum, 2);
  EXPECT_EQ(f_CatStr(f_CatList[0], 80, true).substr(52, 4), "VOL ");
  EXPECT_TRUE(logged("f_CatLoad: Volume \u201ERoot\u201C of type \u201EDIR \u201C added to list"));

  // The mount name is replaced by the volume's host folder, which is "/" for Root. Paths outside
  // "/Volumes/" and unknown volumes come back unchanged.
  EXPECT_EQ(f_HostPath("/Volumes/Root/"), "/");
  EXPECT_EQ(f_HostPath("/Volumes/Root/tmp/x"), "/tmp/x");
  EXPECT_EQ(f_HostPath("/elsewhere/x"), "/elsewhere/x");
  EXPECT_EQ(f_HostPath("/Volumes/NoSuchVolume/x"), "/Volumes/NoSuchVolume/x");
}

// A folder reached through "/Volumes/Root" lists what its host path lists,
// each item under the guest path: kinds, sizes and locks come from the host.
TEST_F(Catalog, AFolderUnderTheVolumesListsItsHostFolder) {
  make("Readme", "12345");
  make("Prog.BAS");
  lockfile(at("Prog.BAS"), true);
  fs::create_directory(at("Sub"));
  make("Sub/Inner", "1");

  f_CatLoad(dir, true, false, false, "");
  ASSERT_EQ(f_CatStatus, 1);
  // A copy is needed because the second load reuses the global list.
  const std::vector<f_CatItem> host = f_CatList;
  f_CatList.clear();
  const std::string guest = "/Volumes/Root" + dir;
  f_CatLoad(guest, true, false, false, "");
  ASSERT_EQ(f_CatStatus, 1);

  ASSERT_EQ(f_CatList.size(), host.size());
  // The four are Prog.BAS, Readme, Sub and Sub/Inner. Checking both sizes first keeps the indexing
  // below within both lists.
  ASSERT_EQ(host.size(), 4u);
  for (size_t k = 0; k < host.size(); ++k) {
    const f_CatItem &through = f_CatList[k], &direct = host[k];
    EXPECT_EQ(through.Name, direct.Name);
    EXPECT_EQ(through.Path, "/Volumes/Root" + direct.Path) << direct.Name;
    EXPECT_EQ(through.KindNum, direct.KindNum) << direct.Name;
    EXPECT_EQ(through.Size, direct.Size) << direct.Name;
    EXPECT_EQ(through.FileType, direct.FileType) << direct.Name;
    EXPECT_EQ(through.ReadOnly, direct.ReadOnly) << direct.Name;
  }
  // Comparing the two lists would also succeed if both had missed the lock, so the host side is
  // checked against the known state.
  EXPECT_EQ(host[0].Name, "Prog.BAS");
  EXPECT_TRUE(host[0].ReadOnly);
}
