/*
 * Saves, inspects, loads and starts guest program files, both BinHex files with a header and raw
 * bytes. The tests fill guest memory, write it to the test folder, change the memory and check
 * what a load brings back. Address -1 asks for the start address that belongs to the file, and any
 * other address used here overrides it. The failure tests check the error code and log line, and
 * where a save would replace an existing file, that the old content survives.
 */
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "fs_fixture.h"
#include "monitor/links.h"
#include "monitor/program_files.h"

namespace fs = std::filesystem;

using ProgramFiles = FileSystemTest;

namespace {

// Writes counting values, not a constant: first = 0xA0 gives A0 to AF over 16 bytes, and first = 0
// gives 0 to 15.
void fill(int64_t start, int count, uint8_t first) {
  for (int k = 0; k < count; ++k) mmu_SetByte(start + k, uint8_t(first + k), true);
}

}  // namespace

TEST_F(ProgramFiles, SaveInfoLoadRun) {
  fill(0x1000, 16, 0xA0);
  EXPECT_TRUE(FSBinSave(str("prog.obj"), 0x1000, 0x100F, 6));
  struct Info { int64_t type; const char* answer; };
  // Answers are decimal strings: start 0x1000 = 4096, last address 0x100F = 4111, and a length of
  // 16 because both ends count.
  for (Info i : {Info{1, "4096"}, Info{2, "4111"}, Info{3, "16"}, Info{4, "68QV64"}}) {
    EXPECT_TRUE(FSBinInfo(str("prog.obj"), i.type, kAnswer)) << i.type;
    EXPECT_EQ(guest(), i.answer) << i.type;
  }
  EXPECT_FALSE(FSBinInfo(str("prog.obj"), 5, kAnswer));
  EXPECT_EQ(error(), 8);
  EXPECT_EQ(mmu_GetLong(kAnswer, true), 0);

  fill(0x1000, 16, 0);
  EXPECT_TRUE(FSBinLoad(str("prog.obj"), -1, 6));
  // The last byte, 0xA0 + 15. The refill had left 0x0F here.
  EXPECT_EQ(mmu_GetByte(0x100F, true), 0xAF);
  EXPECT_TRUE(FSBinLoad(str("prog.obj"), 0x3000, 6));
  EXPECT_EQ(mmu_GetByte(0x3000, true), 0xA0);

  int64_t entry = 0;
  EXPECT_TRUE(FSBinRun(str("prog.obj"), 0x4000, "68QV64", 6, &entry));
  // The entry point is the address the file was loaded to: the given one, or with -1 the start
  // recorded in the file.
  EXPECT_EQ(entry, 0x4000);
  EXPECT_TRUE(FSBinRun(str("prog.obj"), -1, "68QV64", 6, &entry));
  EXPECT_EQ(entry, 0x1000);
  fill(0x5000, 4, 0);
  // The cpu type is compared after loading, so a mismatch fails the run but not the load.
  EXPECT_FALSE(FSBinRun(str("prog.obj"), 0x5000, "68020", 6, &entry));
  EXPECT_EQ(error(), 13);
  EXPECT_TRUE(logged("FSBinRun: Binary file has the wrong cpu-type."));
  EXPECT_EQ(mmu_GetByte(0x5000, true), 0xA0);  // the bytes stay loaded
}

TEST_F(ProgramFiles, RawFiles) {
  ASSERT_EQ(setbinarytofile(at("raw.bin"), std::vector<uint8_t>(300, 7)), 0);
  // Without a header the call fails, yet it still answers the length, which it can take from the
  // file itself.
  EXPECT_FALSE(FSBinInfo(str("raw.bin"), 3, kAnswer));
  EXPECT_EQ(error(), 13);
  EXPECT_EQ(guest(), "300");
  EXPECT_TRUE(logged("FSBinInfo: File \u201Eraw.bin\u201C is not a binhex file."));
  // A raw file has no start address of its own, so -1 loads it at 0x1000.
  EXPECT_TRUE(FSBinLoad(str("raw.bin"), -1, 6));
  EXPECT_EQ(mmu_GetByte(0x1000, true), 7);
  EXPECT_EQ(mmu_GetByte(0x1000 + 299, true), 7);
  EXPECT_FALSE(FSBinRun(str("raw.bin"), 0x2000, "68QV64", 6));
  EXPECT_EQ(error(), 13);

  // A BinHex header the loader refuses: with an address the bytes load as they are.
  make("broken.obj", "Filename: x\rStart   : 00001000\r");
  EXPECT_FALSE(FSBinLoad(str("broken.obj"), -1, 6));
  EXPECT_EQ(error(), 13);
  EXPECT_TRUE(FSBinLoad(str("broken.obj"), 0x2000, 6));
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(mmu_GetByte(0x2000, true), 'F');
  // The two header lines have 12 + 19 = 31 = 0x1F bytes, so the last one lands at 0x2000 + 0x1F -
  // 1 = 0x201E.
  EXPECT_TRUE(logged("FSBinLoad: Loading generic binary file \u201Ebroken.obj\u201C with0000001F Bytes to "
                     "00002000...0000201E."));

  make("empty");
  EXPECT_FALSE(FSBinInfo(str("empty"), 1, kAnswer));
  EXPECT_EQ(error(), 13);
  EXPECT_TRUE(logged("FSBinInfo: File \u201Eempty\u201C is empty."));
  EXPECT_FALSE(FSBinLoad(str("empty"), -1, 6));
  EXPECT_EQ(error(), 13);
  EXPECT_TRUE(logged("FSBinLoad: File \u201Eempty\u201C has no default start-address."));
  // With an address an empty file still fails to load, but error code 0 tells this from the
  // missing start address above.
  EXPECT_FALSE(FSBinLoad(str("empty"), 0x2000, 6));
  EXPECT_EQ(error(), 0);
  EXPECT_TRUE(logged("FSBinLoad: Generic binary file \u201Eempty\u201C is empty."));
  EXPECT_FALSE(FSBinRun(str("empty"), 0x2000, "68QV64", 6));
  EXPECT_TRUE(logged("FSBinRun: Binary file \u201Eempty\u201C could not be loaded."));
}

TEST_F(ProgramFiles, Refusals) {
  fs::create_directory(at("Folder"));
  // The argument is the guest address of the name, so each service can be tried with several
  // names.
  struct Case { const char* service; std::function<bool(int64_t)> call; };
  const Case cases[] = {
      {"FSBinInfo", [](int64_t n) { return FSBinInfo(n, 1, kAnswer); }},
      {"FSBinLoad", [](int64_t n) { return FSBinLoad(n, -1, 6); }},
      {"FSBinSave", [](int64_t n) { return FSBinSave(n, 0x1000, 0x100F, 6); }},
      {"FSBinRun", [](int64_t n) { return FSBinRun(n, 0x1000, "68QV64", 6); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call(str("Folder"))) << c.service;
    EXPECT_EQ(error(), 13) << c.service;
    EXPECT_TRUE(logged(std::string(c.service) + ": File \u201EFolder\u201C is a folder.")) << c.service;
    if (std::string(c.service) == "FSBinSave") continue;  // a missing file is what it makes
    EXPECT_FALSE(c.call(str("gone"))) << c.service;
    EXPECT_EQ(error(), 6) << c.service;
    EXPECT_TRUE(logged(std::string(c.service) + ": File \u201Egone\u201C not found.")) << c.service;
  }

  // A locked file cannot be replaced.
  make("locked.obj", "keep");
  lockfile(at("locked.obj"), true);
  EXPECT_FALSE(FSBinSave(str("locked.obj"), 0x1000, 0x100F, 6));
  EXPECT_EQ(error(), 25);
  EXPECT_EQ(content("locked.obj"), "keep");

  // A range the header cannot record is refused before the old file goes.
  make("old.obj", "old");
  // An end below the start, an end that needs more than the header's eight hex digits, and a
  // negative start.
  for (auto [start, end] : {std::pair<int64_t, int64_t>{0x2000, 0x1FFF}, {0x1000, 0x100000000}, {-1, 4}}) {
    EXPECT_FALSE(FSBinSave(str("old.obj"), start, end, 6));
    EXPECT_EQ(error(), 26);
    EXPECT_EQ(content("old.obj"), "old");
  }

  // Saving into a folder that is not there.
  EXPECT_FALSE(FSBinSave(str("missing/p.obj"), 0x1000, 0x100F, 6));
  EXPECT_EQ(error(), 26);
  EXPECT_TRUE(logged("FSBinSave: File \u201Emissing/p.obj\u201C could not be saved."));
}

// A save that fails half-way (here: the file-size limit of the process) keeps
// the file it was to replace, and leaves nothing else behind.
TEST_F(ProgramFiles, AFailedSaveKeepsTheOldFile) {
  make("prog.obj", "the old program");
  make("raw.bin", "old bytes");
  fill(0x1000, 16, 0xA0);
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, the write
  // fails with an error that the save can report.
  void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered, so it can be raised again without special rights. 200 bytes is
  // far less than the 4096 to be saved.
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = FSBinSave(str("prog.obj"), 0x1000, 0x1FFF, 6);
  std::string raw = cpu_SaveBinary(at("raw.bin"), 0x1000, 0x1000, 6);
  // Limit and handler go back before the first check, so a failing check cannot leave the other
  // tests in this process with a 200-byte limit.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(error(), 26);
  EXPECT_TRUE(logged("FSBinSave: File \u201Eprog.obj\u201C could not be saved.")) << log_captured();
  EXPECT_EQ(content("prog.obj"), "the old program");
  EXPECT_EQ(raw, "");
  EXPECT_TRUE(logged("cpu_SaveBinary: Error #File too large")) << log_captured();
  EXPECT_EQ(content("raw.bin"), "old bytes");
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // Directory order is not defined, so the names are sorted before they are compared. A leftover
  // temporary file would show up as a third name.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"prog.obj", "raw.bin"}));

  // With room again the same save replaces it.
  EXPECT_TRUE(FSBinSave(str("prog.obj"), 0x1000, 0x100F, 6));
  EXPECT_EQ(content("prog.obj").substr(0, 19), "Filename: prog.obj\r");
}
