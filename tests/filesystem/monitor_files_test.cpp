// The monitor's R, W and Ctrl-W with the dialogs the program installs.
#include "filesystem/dialog_fixture.h"
#include "monitor/file_commands.h"
#include "utilities/textops.h"

namespace {

// Twenty known bytes, $30 to $43, stand from $1000 on, so the range 1000.1013 is exactly that
// block with both ends included. A test queues the keys for a dialog first and then runs the
// command that opens it, because line() returns only when the command is done.
class MonitorFiles : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    f_InstallDialogs(nullptr);
    for (int k = 0; k < 20; ++k) mmu_SetByte(0x1000 + k, uint8_t(0x30 + k), true);
  }
  // Runs a monitor line; its output with carriage returns as line ends.
  std::string line(const std::string& text) {
    // The text goes in as Latin-1 bytes, so \x17 reaches the monitor as a single Ctrl-W. The tests
    // compare the whole output, which therefore holds only what this one command printed.
    cpu_Monitor(0, stringtolatin1(text, true));
    return std::string(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end());
  }
  std::string memory(int64_t start, int count) {
    std::string s;
    for (int k = 0; k < count; ++k) s.push_back(char(mmu_GetByte(start + k, true)));
    return s;
  }
};

}  // namespace

TEST_F(MonitorFiles, SavedRangesLoadBackAtTheirOwnAndAnotherAddress) {
  std::string original = memory(0x1000, 20);
  keys("w.obj\r");
  EXPECT_EQ(line("1000.1013W"), "\rWrite 00001000.00001013: w.obj");
  keys("c\r");
  // Ctrl-W writes the bare bytes without a header, which is why c.bin can be compared with memory
  // directly.
  EXPECT_EQ(line("1000.1013\x17"), "\rWrite 00001000.00001013: c.bin");
  EXPECT_EQ(content("c.bin"), original);

  // Cleared so that the comparison after the load can only succeed with bytes that came from the
  // file.
  for (int k = 0; k < 20; ++k) mmu_SetByte(0x1000 + k, 0, true);
  keys("w\r");
  // Without an address R takes the one saved in the BinHex file. The raw file holds none, so 3000R
  // below supplies it, and 20 bytes end at $3000 + $13 = $3013.
  EXPECT_EQ(line("R"), "\rRead 00001000.00001013: w.obj");
  EXPECT_EQ(memory(0x1000, 20), original);
  EXPECT_EQ(cpu_MonitorAdr, 0x1000);
  keys("c\r");
  EXPECT_EQ(line("3000R"), "\rRead 00003000.00003013: c.bin");
  EXPECT_EQ(memory(0x3000, 20), original);
  EXPECT_EQ(cpu_MonitorAdr, 0x3000);
}

TEST_F(MonitorFiles, EscapeCancelsEachDialogWithoutTouchingMemoryOrFiles) {
  std::string original = memory(0x1000, 20);
  // A value different from the range start, so that a cancelled R that moved the address would
  // show.
  cpu_MonitorAdr = 0x2000;
  key(27);
  EXPECT_EQ(line("R"), "\rCancel.");
  EXPECT_EQ(cpu_MonitorAdr, 0x2000);
  key(27);
  EXPECT_EQ(line("1000.1013W"), "\rCancel");
  key(27);
  EXPECT_EQ(line("1000.1013\x17"), "\rCancel");
  EXPECT_EQ(memory(0x1000, 20), original);
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 3u);  // Alpha.bin, beta.obj, Zulu.bin
}

TEST_F(MonitorFiles, TheNameRulesOfWAndCtrlW) {
  struct NameCase {
    const char* typed;
    const char* binhex;  // W
    const char* raw;     // Ctrl-W
  };
  // W keeps .obj and .bin, Ctrl-W keeps .bin alone, and any other ending gets .bin appended. An
  // ending .BIN becomes lower case while .OBJ stays as typed, and a name that is nothing but .bin
  // gives an empty name.
  const NameCase cases[] = {
      {"x.BIN", "x.bin", "x.bin"}, {"x.obj", "x.obj", "x.obj.bin"}, {"X.OBJ", "X.OBJ", "X.OBJ.bin"},
      {"x.txt", "x.txt.bin", "x.txt.bin"}, {"x", "x.bin", "x.bin"}, {".bin", "", ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(cpu_MonitorBinaryName(c.typed, true), c.binhex) << c.typed;
    EXPECT_EQ(cpu_MonitorBinaryName(c.typed, false), c.raw) << c.typed;
  }
  keys("x.txt\r");
  EXPECT_EQ(line("1000.1003W"), "\rWrite 00001000.00001003: x.txt.bin");
  // The first line of a BinHex file carries the final name, not the typed one: 10 characters of
  // label, 9 of name and the return make 20.
  EXPECT_EQ(content("x.txt.bin").substr(0, 20), "Filename: x.txt.bin\r");
}

TEST_F(MonitorFiles, RangesWithoutAnEndAreRefusedBeforeAnyDialog) {
  const char* refused = "\r*** End address must be greater than start address";
  for (const char* typed : {"1000.W", "1010.1000W", "1000.\x17", "1010.1000\x17"}) {
    EXPECT_EQ(line(typed), refused) << typed;
    // The start address is taken over although the range is refused. The third character tells the
    // two starts apart: it is 1 in 1010 and 0 in 1000.
    EXPECT_EQ(cpu_MonitorAdr, 0x1000 + (typed[2] == '1' ? 0x10 : 0)) << typed;
  }
  EXPECT_EQ(line("1000W"), "");  // no range start: nothing happens
  EXPECT_EQ(t_QueueLength(t_Queue::Key), 0u);
}

TEST_F(MonitorFiles, AFailedLoadShowsNoAddresses) {
  make("empty.bin", "");
  keys("e\r");
  EXPECT_EQ(line("R"), "\rRead FFFFFFFF.FFFFFFFF: ");
}

// A save that fails says so and why, with the range at its full width.
TEST_F(MonitorFiles, FailedSavesSayThatNothingWasWritten) {
  // A plain file used as a folder in the second case, so the system's own error text is reported.
  make("plain", "x");
  // Addresses are padded to eight digits and grow beyond that when needed. The last range is
  // refused for its end alone: $1000000 is one more than the highest address a raw file can hold.
  struct Case {
    const char* typed;
    const char* line;
    std::string shown;
  } cases[] = {
      {"no/x\r", "1000.1013W", "\r*** Write 00001000.00001013: nothing written to x.bin (there is no folder " +
                                   dir + "no/)\a"},
      {"plain/x\r", "1000.1013W", "\r*** Write 00001000.00001013: nothing written to x.bin (Not a directory)\a"},
      {"big\r", "10000000000.1000000000FW",
       "\r*** Write 10000000000.1000000000F: nothing written to big.bin (a BinHex file holds 32-bit addresses only)\a"},
      {"raw\r", "FFFFF0.1000000\x17",
       "\r*** Write 00FFFFF0.01000000: nothing written to raw.bin (a raw file holds addresses below $1000000 only)\a"},
  };
  for (const Case& c : cases) {
    keys(c.typed);
    EXPECT_EQ(line(c.line), c.shown) << c.line;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "big.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir + "raw.bin"));
}

// A file longer than the memory behind its load address: the line shows the
// bytes that were stored and says how many did not fit.
TEST_F(MonitorFiles, ALoadPastTheMemorySaysWhatDidNotFit) {
  // 32 bytes loaded at $3FFFFF0 meet the end of memory after $3FFFFFF, so 16 are stored and 16 are
  // reported as left over.
  make("long.bin", std::string(0x20, 'x'));
  keys("long\r");
  EXPECT_EQ(line("3FFFFF0R"),
            "\rRead 03FFFFF0.03FFFFFF: long.bin\r*** The rest did not fit into memory: 16 bytes not stored\a");
}

TEST_F(MonitorFiles, WithoutTheDialogsTheCommandsSaySo) {
  cpu_MonitorSetDialogs({});
  EXPECT_NE(line("R").find("R needs the file dialogs"), std::string::npos);
}
