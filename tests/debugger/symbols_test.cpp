/*
 * Checks the debugger's symbol table, which is loaded from a text or a file and then asked in both
 * directions: names to values and back, source lines to addresses and back. One case takes its
 * text from the assembler, so that writer and reader are tested together; others write the
 * tab-separated records by hand to reach limits and errors. The table is shared by the whole
 * process, so the fixture clears it before and after each case.
 */
#include "debugger/symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "coprocessor/commands.h"
#include "cpu/coprocessor_names.h"
#include "debugger/debugger.h"
#include "memory/mmu.h"
#include "sourceasm/sasm_output.h"
#include "sourceasm/sasm_program.h"
#include "utilities/hex.h"
#include "utilities/log.h"

namespace {

namespace fs = std::filesystem;

class Symbols : public ::testing::Test {
 protected:
  fs::path dir;

  void SetUp() override {
    log_capture_begin();
    dbg_ClearSymbols();
    const char* tmp = std::getenv("QV64_TEST_TMP");
    // The folder carries the name of the running case, so cases do not share files; SetUp empties
    // it first in case an earlier run broke off before TearDown.
    dir = fs::path(tmp ? tmp : "/tmp") /
          ("symbols_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    dbg_ClearSymbols();
    fs::remove_all(dir);
    log_capture_end();
  }

  // Creates missing parent folders; binary mode keeps the line ends as given.
  void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // The symbols of a source assembled in memory, as qv64 asm would write them.
  static std::string assembled(const std::map<std::string, std::string>& files) {
    // The assembler gets a fresh memory and the coprocessor commands' names; the names are taken
    // back afterwards so that they do not carry over into later cases.
    mmu_Reset();
    EXPECT_TRUE(mmu_Init(6, 16));
    cpu68_NameCoprocessorCommands();
    sasm_Options o;
    o.Source = "main.s";
    o.Memory = files;
    const sasm_Result r = sasm_Assemble(o);
    cpu68_ResetCoprocessorNames();
    EXPECT_TRUE(r.Ok);
    return sasm_SymbolText(r);
  }
};

// main.s: START at $1000, its local .L, an EQU, a line with no code, and SUB
// from inc.s. Addresses come from the symbols themselves, so that the test
// does not restate instruction lengths.
TEST_F(Symbols, AssembledSymbolsNameAddressesAndMapLines) {
  const std::string text = assembled({{"main.s",
                                       " ORG 1000\n"        // 1
                                       "start: JSR sub\n"   // 2
                                       ".l: BRA .l\n"       // 3
                                       "k EQU 1004\n"       // 4
                                       "; nothing here\n"   // 5
                                       " INCLUDE \"inc.s\"\n"},
                                      {"inc.s", "sub: NOP\n RTS\n"}});
  ASSERT_EQ(dbg_LoadSymbolText(text, ""), "");
  ASSERT_TRUE(dbg_SymbolsLoaded());
  int64_t start = 0, local = 0, sub = 0, k = 0;
  // Lookup ignores case, and a local is known by its label's name with its own appended: .l under
  // start is START.L.
  ASSERT_TRUE(dbg_SymbolValue("start", start));
  ASSERT_TRUE(dbg_SymbolValue("START.L", local));
  ASSERT_TRUE(dbg_SymbolValue("Sub", sub));
  ASSERT_TRUE(dbg_SymbolValue("K", k));
  EXPECT_EQ(start, 0x1000);
  EXPECT_EQ(k, 0x1004);
  int64_t none = 0;
  EXPECT_FALSE(dbg_SymbolValue("missing", none));

  // An address is named by the label at or before it plus the distance in hexadecimal. The
  // expected name at k is worked out from local, because the place of .l depends on the length of
  // the JSR.
  const struct {
    int64_t address;
    std::string name;
  } names[] = {
      {start, "START"},
      {start + 1, "START+$1"},
      {local, "START.L"},
      {k, k == local ? "START.L" : "START.L+$" + hexstringmin(k - local)},  // an EQU's value names nothing
      {sub + 0x1C, "SUB+$1C"},
      {start - 1, ""},
      {sub + 0xFFF, "SUB+$FFF"},
      {sub + 0x1000, ""},  // too far past the highest label
  };
  for (const auto& n : names) EXPECT_EQ(dbg_AddressName(n.address), n.name) << std::hex << n.address;

  EXPECT_EQ(dbg_LineAddresses("main.s", 2), std::vector<int64_t>{start});
  EXPECT_EQ(dbg_LineAddresses("main.s", 3), std::vector<int64_t>{local});
  EXPECT_EQ(dbg_LineAddresses("inc.s", 1), std::vector<int64_t>{sub});
  for (int line : {1, 4, 5, 99}) EXPECT_TRUE(dbg_LineAddresses("main.s", line).empty()) << line;
  EXPECT_TRUE(dbg_LineAddresses("other.s", 2).empty());

  std::string file;
  int line = 0;
  ASSERT_TRUE(dbg_AddressLine(start + 1, file, line));  // inside the JSR
  EXPECT_EQ(file, "main.s");
  EXPECT_EQ(line, 2);
  ASSERT_TRUE(dbg_AddressLine(sub + 1, file, line));  // the RTS after the NOP
  EXPECT_EQ(file, "inc.s");
  EXPECT_EQ(line, 2);
  EXPECT_FALSE(dbg_AddressLine(start - 1, file, line));
  // 64 bytes after the start of the last line is too far to count as part of it.
  EXPECT_FALSE(dbg_AddressLine(sub + 1 + 64, file, line));
  EXPECT_EQ(dbg_SymbolFiles(), (std::vector<std::string>{"main.s", "inc.s"}));
}

TEST_F(Symbols, LabelsBeforeLocalsAtOneAddressAndMacroLinesMapToTheirCall) {
  ASSERT_EQ(dbg_LoadSymbolText("qv64-symbols 1\n"
                               "file\t0\tm.s\n"
                               "symbol\tA.X\t0000000000002000\tlocal\n"
                               "symbol\tB\t0000000000002000\tlabel\n"
                               "symbol\tC\t0000000000002000\tset\n"
                               "symbol\tFAR\t0000000000020000\tlabel\n"
                               "line\t0000000000002000\t0\t7\n"
                               "line\t0000000000002004\t0\t7\n",
                               ""),
            "");
  // B wins over the local listed before it at the same address. FAR lies above B, so B has the
  // longer reach of a label with another after it: $8000 is $6000 past B and still named, $12000
  // is $10000 past it and no longer is.
  EXPECT_EQ(dbg_AddressName(0x2002), "B+$2");
  EXPECT_EQ(dbg_AddressName(0x8000), "B+$6000");  // between labels: up to 64 KB
  EXPECT_EQ(dbg_AddressName(0x12000), "");
  EXPECT_EQ(dbg_LineAddresses("m.s", 7), (std::vector<int64_t>{0x2000, 0x2004}));
}

TEST_F(Symbols, BadFilesAreRefusedWithTheLineAndLeaveNothingLoaded) {
  const std::string head = "qv64-symbols 1\nfile\t0\tm.s\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "s.sym is not a symbol file"},
      {"ORG 1000\n", "s.sym is not a symbol file"},
      {"qv64-symbols 2\n", "s.sym:1: symbol file version 2 is not known (1 is)"},
      {head + "file\t2\tx.s\n", "s.sym:3: file 2 comes out of order (1 is next)"},
      {head + "symbol\tA\t12G4\tlabel\n", "s.sym:3: a symbol record is: symbol, name, value in hexadecimal, kind"},
      {head + "symbol\tA\t1000\tmacro\n", "s.sym:3: not a kind of symbol: macro"},
      {head + "\nline\t1000\t1\t4\n", "s.sym:4: no file 1 is named before"},
      {head + "line\t1000\t0\n", "s.sym:3: a line record is: line, address in hexadecimal, file index, line number"},
      {head + "label\tA\n", "s.sym:3: not a record of a symbol file: label"},
  };
  for (const auto& c : cases) {
    // A good text is loaded first so that the refused one has something to remove: OLD at $1000
    // must be gone afterwards, not left from the load before.
    ASSERT_EQ(dbg_LoadSymbolText(head + "symbol\tOLD\t0000000000001000\tlabel\n", ""), "");
    EXPECT_EQ(dbg_LoadSymbolText(c.text, "s.sym"), c.error) << c.text;
    EXPECT_FALSE(dbg_SymbolsLoaded()) << c.text;
    EXPECT_EQ(dbg_AddressName(0x1000), "") << c.text;
  }
  EXPECT_EQ(dbg_LoadSymbols((dir / "none.sym").string()), "no symbol file " + (dir / "none.sym").string());
  // A folder is refused as well; its wording is left open here.
  EXPECT_NE(dbg_LoadSymbols(dir.string()), "");
}

// A symbol file names its sources as the assembler opened them: relative to
// the folder it ran in, which is often the symbol file's own.
TEST_F(Symbols, SourcesMatchByNameAbsolutePathOrUniqueFileName) {
  write(dir / "src" / "prog.s", "start: RTS\n");
  // File names are relative to out, where the symbol file lies, so ../src/prog.s leads to the
  // source written above. The two x.s differ only in their folder, and neither exists on disk.
  write(dir / "out" / "prog.sym",
        "qv64-symbols 1\n"
        "file\t0\t../src/prog.s\n"
        "file\t1\tlib/x.s\n"
        "file\t2\tother/x.s\n"
        "line\t0000000000001000\t0\t1\n"
        "line\t0000000000001010\t1\t3\n"
        "line\t0000000000001020\t2\t3\n");
  ASSERT_EQ(dbg_LoadSymbols((dir / "out" / "prog.sym").string()), "");
  // Resolves .. and links, so that the path is spelled as the debugger is expected to return it
  // further down.
  const std::string absolute = fs::weakly_canonical(dir / "src" / "prog.s").string();
  const struct {
    std::string file;
    int line;
    std::vector<int64_t> addresses;
  } cases[] = {
      {"../src/prog.s", 1, {0x1000}},  // as named
      {absolute, 1, {0x1000}},         // from the symbol file's folder
      {(dir / "out" / ".." / "src" / "prog.s").string(), 1, {0x1000}},
      {"prog.s", 1, {0x1000}},         // its file name, unique
      {"/elsewhere/prog.s", 1, {0x1000}},
      {"lib/x.s", 3, {0x1010}},
      {"x.s", 3, {}},                  // two files have that name
  };
  // /elsewhere/prog.s does not exist, but its file name fits exactly one source and that is
  // enough. With x.s the choice would be arbitrary, so it gives no address.
  for (const auto& c : cases) EXPECT_EQ(dbg_LineAddresses(c.file, c.line), c.addresses) << c.file;
  std::string file;
  int line = 0;
  ASSERT_TRUE(dbg_AddressLine(0x1000, file, line));
  EXPECT_EQ(file, absolute);  // the file that exists, as a client opens it
  ASSERT_TRUE(dbg_AddressLine(0x1010, file, line));
  EXPECT_EQ(file, "lib/x.s");  // not there: as named
}

// The extension is replaced by .sym, or .sym is added where there is none: hello.obj gives
// hello.sym, raw gives raw.sym. The answer is empty if that file does not exist, if the path is
// itself the symbol file, or if no path is given.
TEST_F(Symbols, TheSymbolFileBesideAProgramFile) {
  write(dir / "hello.obj", "x");
  write(dir / "hello.sym", "qv64-symbols 1\n");
  write(dir / "raw", "x");
  write(dir / "raw.sym", "qv64-symbols 1\n");
  write(dir / "alone.obj", "x");
  EXPECT_EQ(dbg_SymbolsPathFor((dir / "hello.obj").string()), (dir / "hello.sym").string());
  EXPECT_EQ(dbg_SymbolsPathFor((dir / "raw").string()), (dir / "raw.sym").string());
  EXPECT_EQ(dbg_SymbolsPathFor((dir / "alone.obj").string()), "");
  EXPECT_EQ(dbg_SymbolsPathFor((dir / "hello.sym").string()), "");
  EXPECT_EQ(dbg_SymbolsPathFor(""), "");
}

// dbg_Reset drops the symbols along with the rest, so code that resets between runs has to load
// them again.
TEST_F(Symbols, ResetClearsThem) {
  ASSERT_EQ(dbg_LoadSymbolText("qv64-symbols 1\nsymbol\tA\t0000000000001000\tlabel\n", ""), "");
  EXPECT_EQ(dbg_AddressName(0x1000), "A");
  dbg_Reset();
  EXPECT_FALSE(dbg_SymbolsLoaded());
  EXPECT_EQ(dbg_AddressName(0x1000), "");
}

}  // namespace
