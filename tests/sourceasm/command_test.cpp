// qv64 asm on real files: exit status, the files it writes, and that the
// program file loads back through the monitor's loader.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "monitor/program_files.h"
#include "sourceasm/sasm_command.h"
#include "sourceasm_fixture.h"

namespace {

// Gives every test a new directory of its own, so files from another test or an earlier run cannot
// satisfy exists or read.
class CommandTest : public SourceTest {
 protected:
  std::string dir;
  void SetUp() override {
    SourceTest::SetUp();
    const char* base = std::getenv("QV64_TEST_TMP");
    // An unset and an empty variable both fall back to the system's temporary directory.
    const std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "asm-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable string, which afterwards
    // holds the real name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed removal cannot fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    SourceTest::TearDown();
  }
  // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
  // statement, so the file is complete on return.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir + name, std::ios::binary) << text; }
  std::string read(const std::string& name) {
    std::ifstream in(dir + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  bool exists(const std::string& name) { return std::filesystem::exists(dir + name); }
};

TEST_F(CommandTest, WritesAProgramFileTheLoaderReads) {
  write("prog.s", " ORG 2000\nstart: LEA text,R1\n RTS\ntext: DC.B \"hi\",0\n");
  ASSERT_EQ(sasm_Command({dir + "prog.s", "--list", dir + "prog.lst", "--symbols", dir + "prog.sym"}), 0);
  ASSERT_EQ(sasm_Command({dir + "prog.s", "--raw", dir + "prog.bin"}), 0);
  ASSERT_TRUE(exists("prog.obj"));  // the default name beside the source
  // A result of 0 from rfind with position 0 means that the file begins with this header.
  EXPECT_EQ(read("prog.obj").rfind("Filename: prog.obj\rStart   : 00002000\r", 0), 0u);
  // Clears the target so that the bytes compared below must come from the loader.
  wipe(0x2000, 16);
  const cpu_LoadResult loaded = cpu_LoadBinary(dir + "prog.obj", -1, 6);
  EXPECT_EQ(loaded.Start, 0x2000);
  EXPECT_EQ(loaded.End, 0x2009);
  // LEA takes 2000 to 2004 and RTS 2005 to 2006, so text starts at 2007 and its closing zero is at
  // 2009. The eleventh byte lies past End.
  EXPECT_EQ(hexbytes(peek(0x2000, 11)), "40 BE 20 07 11 01 07 68 69 00 FF");
  // The explicit length keeps the final zero, at which a plain C string would end.
  EXPECT_EQ(read("prog.bin"), std::string("\x40\xBE\x20\x07\x11\x01\x07hi\0", 10));
  EXPECT_NE(read("prog.lst").find("00002000  40 BE 20 07 11"), std::string::npos) << read("prog.lst");
  EXPECT_NE(read("prog.sym").find("symbol\tTEXT\t0000000000002007\tlabel\n"), std::string::npos) << read("prog.sym");
  EXPECT_NE(read("prog.sym").find("line\t0000000000002005\t0\t3\n"), std::string::npos) << read("prog.sym");
}

TEST_F(CommandTest, ExitStatusSaysWhatHappened) {
  write("bad.s", " NOP\n FROB\n");
  write("inc/lib.s", "");
  std::filesystem::create_directories(dir + "inc");
  write("inc/lib.s", "libvalue EQU 7\n");
  write("uses.s", " INCLUDE \"lib.s\"\n DC.B libvalue, LEVEL\n");
  // Status 1 stands for a source that fails to assemble or cannot be read, 2 for a wrong command
  // line, and 0 also covers asking for help.
  const struct {
    std::vector<std::string> Args;
    int Status;
  } cases[] = {
      {{dir + "bad.s"}, 1},
      {{dir + "missing.s"}, 1},
      {{dir + "uses.s", "-o", dir + "uses.obj"}, 1},  // lib.s is only found with -I
      {{dir + "uses.s", "-I", dir + "inc", "-DLEVEL=3", "-o", dir + "uses.obj"}, 0},
      {{}, 2},
      {{dir + "bad.s", "--frob"}, 2},
      {{dir + "bad.s", "-o"}, 2},
      {{"--help"}, 0},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.Args) line += a + " ";
    EXPECT_EQ(sasm_Command(c.Args), c.Status) << line;
  }
  EXPECT_FALSE(exists("bad.obj"));  // nothing is written when the source has errors
  // 07 comes from the included file and 03 from the -D option, so both reached the program.
  EXPECT_NE(read("uses.obj").find("00000000: 07 03"), std::string::npos) << read("uses.obj");
}

}  // namespace
