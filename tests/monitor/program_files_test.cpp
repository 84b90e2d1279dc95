/*
 * Saves guest memory to files and loads files back, as BinHex text with a labelled header and as
 * raw bytes. Each test works in a folder of its own, calls the save or load functions there, and
 * compares guest memory, the returned result, the file's content or the captured log. A load
 * reports its name, first and last address, CPU and lost bytes, and a failed one has an empty name
 * and a start of -1; a refused save returns an empty name. Where a log line must come from one
 * particular call, the capture is restarted or its earlier length is skipped.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "monitor/program_files.h"
#include "monitor_fixture.h"
#include "utilities/files.h"
#include "utilities/hex.h"

namespace {

// Adds a folder for each test and helpers that write and read whole files in it.
class ProgramFiles : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    const char* tmp = std::getenv("QV64_TEST_TMP");
    // One folder a test: CTest runs the cases in parallel processes.
    dir = std::filesystem::path(tmp ? tmp : "/tmp") /
          (std::string("program_files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run would spoil the checks that a refused save creates none.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::string path(const std::string& name) { return (dir / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a loader opens it.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    auto bytes = getbinaryfromfile(path(name));
    return std::string(bytes.begin(), bytes.end());
  }
  std::filesystem::path dir;
};

// The text expected for bytes 00 to 13 saved from 0x1000. The end is the last byte's address,
// 0x1000 + 0x14 - 1 = 0x1013, and an empty line closes the header. A full row ends in CR without a
// blank before it; the short last row keeps its blank and has no CR.
constexpr const char* kTwentyBytes =
    "Filename: t.obj\rStart   : 00001000\rEnd     : 00001013\rLength  : 00000014\rCPU     : 68QV64\r\r"
    "00001000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r"
    "00001010: 10 11 12 13 ";

}  // namespace

TEST_F(ProgramFiles, BinHexWriteAndReadBack) {
  for (int k = 0; k < 20; ++k) poke(0x1000 + k, {uint8_t(k)});
  EXPECT_EQ(cpu_SaveBinHex(path("t.obj"), 0x1000, 20, "68QV64", 6), "t.obj");
  EXPECT_EQ(read("t.obj"), kTwentyBytes);

  log_capture_end();
  // Starts an empty log, so that the line looked for below can only come from the load.
  log_capture_begin();
  // A start passed by the caller overrides the header's, and the addresses in front of the rows do
  // not matter: rows marked 00001000 land at 0x2000. With -1, as further down, the header's start
  // is used.
  cpu_LoadResult r = cpu_LoadBinary(path("t.obj"), 0x2000, 6);
  EXPECT_EQ(r.Name, "t.obj");
  EXPECT_EQ(r.Start, 0x2000);
  EXPECT_EQ(r.End, 0x2013);
  EXPECT_EQ(r.Cpu, "68QV64");
  for (int k = 0; k < 20; ++k) EXPECT_EQ(peek(0x2000 + k), k);
  EXPECT_NE(log_captured().find("cpu_LoadBinary: Start = $2000 (File-Default = $1000), End = $2013"),
            std::string::npos);

  // Clears the source, so that the bytes checked afterwards must come from the file.
  for (int k = 0; k < 20; ++k) poke(0x1000 + k, {0});
  r = cpu_LoadBinary(path("t.obj"), -1, 6);
  EXPECT_EQ(r.Start, 0x1000);
  EXPECT_EQ(peek(0x1013), 0x13);
}

TEST_F(ProgramFiles, UnreadableBytesAreWrittenAsFF) {
  // The second byte lies at 0x4000000, which is not mapped. The save still succeeds, and the file
  // cannot tell this FF from a stored one.
  EXPECT_EQ(cpu_SaveBinHex(path("u.obj"), 0x3FFFFFF, 2, "68QV64", 6), "u.obj");
  EXPECT_NE(read("u.obj").find("03FFFFFF: FF FF "), std::string::npos);
}

// Digits pair up across blanks: A9, then 0 and 0 together make 00, which gives two bytes and an
// end of 0x301. In a monitor store line each lone 0 would be a byte. The header's End and Length
// are 0 here and do not limit the load.
TEST_F(ProgramFiles, BlanksDoNotSeparatePairs) {
  write("b.obj", "Filename: b\rStart   : 00000300\rEnd     : 0\rLength  : 0\rCPU     : 68QV64\r\r00000300: A9 0 0\r");
  cpu_LoadResult r = cpu_LoadBinary(path("b.obj"), -1, 6);
  EXPECT_EQ(r.End, 0x301);
  EXPECT_EQ(peek(0x300), 0xA9);
  EXPECT_EQ(peek(0x301), 0x00);
  EXPECT_EQ(peek(0x302), 0xFF);
}

TEST_F(ProgramFiles, LineFeedsAreLineEndsToo) {
  write("lf.obj", "Filename: lf\nStart   : 00000300\nEnd     : 0\nLength  : 0\nCPU     : 68QV64\n\n00000300: 12 34\n");
  cpu_LoadResult r = cpu_LoadBinary(path("lf.obj"), -1, 6);
  EXPECT_EQ(r.End, 0x301);
  EXPECT_EQ(peek(0x301), 0x34);
}

// The first line takes 12 characters, so the label begins at offset 512, too late to count as a
// header. The whole text is then loaded as raw bytes at 0x1000, with no CPU name.
TEST_F(ProgramFiles, LateStartLabelMeansRawFile) {
  std::string text = "Filename: x\r" + std::string(500, ' ') + "Start   : 00000300\r";
  write("late.obj", text);
  cpu_LoadResult r = cpu_LoadBinary(path("late.obj"), -1, 6);
  EXPECT_EQ(r.Start, 0x1000);
  EXPECT_EQ(r.End, 0x1000 + int64_t(text.size()) - 1);
  EXPECT_EQ(r.Cpu, "");
}

// With neither a header nor a start from the caller, 0x1000 is the default.
TEST_F(ProgramFiles, RawFileLoadsAt1000) {
  write("r.bin", std::string("\x01\x02\x03", 3));
  cpu_LoadResult r = cpu_LoadBinary(path("r.bin"), -1, 6);
  EXPECT_EQ(r.Name, "r.bin");
  EXPECT_EQ(r.Start, 0x1000);
  EXPECT_EQ(r.End, 0x1002);
  EXPECT_EQ(peek(0x1002), 3);
}

TEST_F(ProgramFiles, LoadFailures) {
  // Ends after the CPU line without the empty line, so each case decides what follows the header.
  std::string header = "Filename: x\rStart   : 00000300\rEnd     : 0\rLength  : 0\rCPU     : 68QV64\r";
  struct Case {
    std::string name, content, logged;
  } cases[] = {
      {"empty.bin", "", "cpu_LoadBinary: File is empty."},
      {"short.obj", "Filename: x\rStart   : 1\r", "cpu_LoadBinary: File has invalid header."},
      {"nodata.obj", header + "garbage", "cpu_LoadBinary: File has no binary data."},
      {"bad.obj", header + "\r00000300: 12 G4", "cpu_LoadBinary: File has invalid binary data."},
  };
  for (const Case& c : cases) {
    write(c.name, c.content);
    // A fresh capture for each case, or a message from an earlier one could satisfy the check.
    log_capture_end();
    log_capture_begin();
    cpu_LoadResult r = cpu_LoadBinary(path(c.name), -1, 6);
    EXPECT_EQ(r.Name, "") << c.name;
    EXPECT_EQ(r.Start, -1) << c.name;
    EXPECT_NE(log_captured().find(c.logged), std::string::npos) << c.name << log_captured();
  }
  // What was stored before the bad pair stays.
  EXPECT_EQ(peek(0x300), 0x12);
  EXPECT_EQ(cpu_LoadBinary(path("missing.obj"), -1, 6).Start, -1);
  // A path that ends in a slash names no file and fails like a missing one.
  EXPECT_EQ(cpu_LoadBinary(dir.string() + "/", -1, 6).Start, -1);
}

TEST_F(ProgramFiles, SavesThatWouldWriteNothingAreRefused) {
  // A raw save must end below 0x1000000, and the second byte would lie exactly there. The whole
  // save is refused, not shortened.
  EXPECT_EQ(cpu_SaveBinary(path("a.bin"), 0xFFFFFF, 2, 6), "");
  EXPECT_EQ(cpu_SaveBinary(path("a.bin"), 0x1000, 0, 6), "");
  EXPECT_EQ(cpu_SaveBinHex(path("a.obj"), 0x100000000, 16, "68QV64", 6), "");
  // The start fits in 32 bits but the end does not: 0xFFFFFFF0 + 0x20 - 1 is 0x10000000F.
  EXPECT_EQ(cpu_SaveBinHex(path("a.obj"), 0xFFFFFFF0, 0x20, "68QV64", 6), "");
  EXPECT_EQ(cpu_SaveBinHex(path("a.obj"), 0x1000, 0, "68QV64", 6), "");
  // The ranges are checked before a file is made, so nothing may be left behind.
  EXPECT_FALSE(std::filesystem::exists(path("a.bin")));
  EXPECT_FALSE(std::filesystem::exists(path("a.obj")));
  // A folder that does not exist: the host write fails and no name comes back.
  EXPECT_EQ(cpu_SaveBinary(path("no/such/a.bin"), 0x1000, 4, 6), "");
  EXPECT_EQ(cpu_SaveBinHex(path("no/such/a.obj"), 0x1000, 4, "68QV64", 6), "");
}

// Each refusal says why, for the monitor's error line.
TEST_F(ProgramFiles, RefusedSavesSayWhy) {
  // An ordinary file that one case uses as if it were a folder; there the reason is the system's
  // own error text.
  write("file", "x");
  struct Case {
    bool binhex;
    std::string path;
    int64_t start, length;
    std::string why;
  } cases[] = {
      {false, path("a.bin"), 0xFFFFFF, 2, "a raw file holds addresses below $1000000 only"},
      {true, path("a.obj"), 0x10000000000, 0x10, "a BinHex file holds 32-bit addresses only"},
      {false, path("no/a.bin"), 0x1000, 4, "there is no folder " + path("no/")},
      {true, path("no/a.obj"), 0x1000, 4, "there is no folder " + path("no/")},
      {true, path("file/a.obj"), 0x1000, 4, "Not a directory"},
      {false, dir.string() + "/", 0x1000, 4, "no file name"},
  };
  for (const Case& c : cases) {
    std::string why;
    // The reason comes back through the last argument, while the returned name only tells that the
    // save was refused.
    std::string name = c.binhex ? cpu_SaveBinHex(c.path, c.start, c.length, "68QV64", 6, &why)
                                : cpu_SaveBinary(c.path, c.start, c.length, 6, &why);
    EXPECT_EQ(name, "") << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
}

TEST_F(ProgramFiles, RawSaveAndLoad) {
  poke(0x1000, {9, 8, 7});
  EXPECT_EQ(cpu_SaveBinary(path("s.bin"), 0x1000, 3, 6), "s.bin");
  EXPECT_EQ(read("s.bin"), std::string("\x09\x08\x07", 3));
  // The log names the last byte written, 0x1000 + 3 - 1 = 0x1002.
  EXPECT_NE(log_captured().find("cpu_SaveBinary: '" + path("s.bin") + "' with 3 Bytes from1000 to 1002."),
            std::string::npos);
}

TEST_F(ProgramFiles, LargeBinHexIsWrittenInPiecesAndReadsBack) {
  const int64_t length = 0x300000;  // more than one piece of text
  // Marks the first and the last byte of the range: 0x200000 + 0x300000 - 1 is 0x4FFFFF. They
  // reappear at 0x1000000 and 0x12FFFFF.
  poke(0x200000, {0xAB});
  poke(0x4FFFFF, {0xCD});
  ASSERT_EQ(cpu_SaveBinHex(path("big.obj"), 0x200000, length, "68QV64", 6), "big.obj");
  std::string header = "Filename: big.obj\rStart   : 00200000\rEnd     : 004FFFFF\rLength  : 00300000\rCPU     : 68QV64\r\r";
  // A full row is 58 characters: eight digits, colon and blank, sixteen pairs with fifteen blanks
  // between them, and CR. The length is a multiple of sixteen, so the last row is full too.
  EXPECT_EQ(std::filesystem::file_size(path("big.obj")), header.size() + size_t(length / 16) * 58);
  cpu_LoadResult r = cpu_LoadBinary(path("big.obj"), 0x1000000, 6);
  EXPECT_EQ(r.End, 0x1000000 + length - 1);
  EXPECT_EQ(peek(0x1000000), 0xAB);
  EXPECT_EQ(peek(0x12FFFFF), 0xCD);
}

namespace {

// Text whose tail starts split characters before the end of the loader's
// first piece, so that the rest of tail begins the next piece; filler is
// repeated to get there.
std::string across_pieces(const std::string& head, char filler, const std::string& tail, size_t split) {
  std::string s = head;
  // Fills up to split characters before the piece ends. Head and split together must not exceed
  // cpu_LoadPieceSize, or the unsigned subtraction wraps around. The filler has to be harmless
  // where it stands: zeros within a number, blanks between pairs, letters before the colon.
  s.append(cpu_LoadPieceSize - split - head.size(), filler);
  return s + tail;
}

}  // namespace

TEST_F(ProgramFiles, LoadsInPiecesStoreWhatTheWholeFileWould) {
  const std::string header = "Filename: p\rStart   : 00002000\rEnd     : 0\rLength  : 0\rCPU     : 68QV64\r\r";
  struct Case {
    const char* what;
    std::string content;
    int64_t end;                   // -1: the load fails
    std::vector<int64_t> bytes;    // from $2000 on; -1 where nothing may be stored
  };
  // On each data line everything up to the colon is skipped. In "zz: 77\r88 99" only 77 is stored,
  // because the second line has no colon. A single digit at the end of the file is dropped without
  // an error, but a character that is no hex digit fails the load and leaves the earlier bytes in
  // memory.
  const Case cases[] = {
      {"CR and LF in two pieces are one line end",
       across_pieces("Filename: p\r\nStart   : 00002000\r\nEnd     : ", '0',
                     "\r\nLength  : 0\r\nCPU     : 68QV64\r\n\r\n00002000: 01 02\r\n", 1),
       0x2001, {0x01, 0x02, -1}},
      {"a pair split between pieces", across_pieces(header + "00002000: ", ' ', "A" "B CD", 1), 0x2001,
       {0xAB, 0xCD, -1}},
      {"the colon ends a piece", across_pieces(header + "zz", 'z', ":EF 10", 1), 0x2001, {0xEF, 0x10, -1}},
      {"the skipped part runs into the next piece", across_pieces(header, 'z', "zz: 77\r88 99", 1), 0x2000,
       {0x77, -1}},
      {"a bad character after the split", across_pieces(header + "00002000: ", ' ', "12 3" "G4", 4), -1,
       {0x12, -1}},
      {"a truncated data line drops its last digit", header + "00002000: 12 3", 0x2000, {0x12, -1}},
      {"a header cut short", "Filename: p\rStart   : 00002000\rEnd", -1, {-1}},
  };
  for (const Case& c : cases) {
    // 5A marks bytes the load did not touch; an expected -1 is compared with it below.
    for (int64_t k = 0; k < 4; ++k) poke(0x2000 + k, {0x5A});
    // The distance from the start of the array is the case's index and gives each one its own
    // file.
    std::string name = std::string("piece") + std::to_string(&c - cases) + ".obj";
    write(name, c.content);
    cpu_LoadResult r = cpu_LoadBinary(path(name), -1, 6);
    EXPECT_EQ(r.End, c.end) << c.what;
    EXPECT_EQ(r.Cpu, c.end >= 0 ? "68QV64" : "") << c.what;
    for (size_t k = 0; k < c.bytes.size(); ++k)
      EXPECT_EQ(peek(0x2000 + int64_t(k)), c.bytes[k] < 0 ? 0x5A : c.bytes[k]) << c.what << ", byte " << k;
  }

  // A raw file of more than one piece lands byte after byte.
  std::string raw(cpu_LoadPieceSize + 3, '\0');
  // k * 7 alone repeats every 256 bytes. The second term makes neighbouring blocks differ, so data
  // stored a block too early or too late would show.
  for (size_t k = 0; k < raw.size(); ++k) raw[k] = char(k * 7 + k / 251);
  write("raw.bin", raw);
  cpu_LoadResult r = cpu_LoadBinary(path("raw.bin"), 0x10000, 6);
  EXPECT_EQ(r.End, 0x10000 + int64_t(raw.size()) - 1);
  // The first byte, the two on either side of the piece boundary, and the last one.
  for (size_t k : {size_t(0), cpu_LoadPieceSize - 1, cpu_LoadPieceSize, cpu_LoadPieceSize + 2})
    EXPECT_EQ(peek(0x10000 + int64_t(k)), uint8_t(raw[k])) << k;
}

TEST_F(ProgramFiles, LoadsPastTheGuestsMemoryStoreWhatFits) {
  write("tail.bin", "\x01\x02\x03\x04\x05\x06\x07\x08");
  // The end of CPU memory: the first four land; the end is the last byte
  // stored, and the four others are counted as lost.
  cpu_LoadResult r = cpu_LoadBinary(path("tail.bin"), MMU_CPU_SIZE - 4, 6);
  EXPECT_EQ(r.End, MMU_CPU_SIZE - 1);
  EXPECT_EQ(r.Lost, 4);
  for (int64_t k = 0; k < 4; ++k) EXPECT_EQ(peek(MMU_CPU_SIZE - 4 + k), k + 1);
  // The header starts two bytes below the end of CPU memory, so 11 and 22 land and 33 is lost. The
  // 0 in front of the data has no influence.
  write("tail.obj", std::string("Filename: t\rStart   : ") + hexstring8(MMU_CPU_SIZE - 2) +
                        "\rEnd     : 0\rLength  : 0\rCPU     : 68QV64\r\r0: 11 22 33");
  r = cpu_LoadBinary(path("tail.obj"), -1, 6);
  EXPECT_EQ(r.End, MMU_CPU_SIZE - 1);
  EXPECT_EQ(r.Lost, 1);
  // A file that fits reports nothing lost.
  EXPECT_EQ(cpu_LoadBinary(path("tail.bin"), 0x1000, 6).Lost, 0);

  // The end of the address space: every store beyond it would fail, and one
  // log line says so instead of one per byte.
  log_capture_end();
  // The loads above may have logged the same message, and only this load's lines may be counted.
  log_capture_begin();
  r = cpu_LoadBinary(path("tail.bin"), mmu_topVM - 1, 6);
  std::string log = log_captured();
  size_t first = log.find("Address not in virtual address range");
  EXPECT_NE(first, std::string::npos) << log;
  // Searching on from just behind the first match proves there is no second one.
  EXPECT_EQ(log.find("Address not in virtual address range", first + 1), std::string::npos) << log;

  // A start just below 2^64: the first byte falls outside, the next ones
  // wrap around to address 0.
  write("wrap.obj", "Filename: w\rStart   : FFFFFFFFFFFFFFFF\rEnd     : 0\rLength  : 0\rCPU     : 68QV64\r\r"
                    "0: 11 22 33");
  poke(0, {0, 0});
  // The header's start equals -1 as a signed number, the value that as an argument means no start
  // was given. It must still count as an address: the three bytes go to -1, 0 and 1.
  r = cpu_LoadBinary(path("wrap.obj"), -1, 6);
  EXPECT_EQ(r.End, 1);
  EXPECT_EQ(r.Lost, 1);
  EXPECT_EQ(peek(0), 0x22);
  EXPECT_EQ(peek(1), 0x33);
}

// Bytes already read load as the same file would: both formats, and the
// failures with the same log line.
TEST_F(ProgramFiles, BytesLoadAsTheFileDoes) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t start, end;
  };
  const Case cases[] = {{"t.obj", kTwentyBytes, 0x1000, 0x1013},
                        {"r.bin", std::string("\x01\x02\x03", 3), 0x1000, 0x1002},
                        {"empty.bin", "", -1, -1},
                        {"short.obj", "Filename: x\rStart   : 1\r", -1, -1}};
  for (const Case& c : cases) {
    write(c.name, c.bytes);
    // Remembers the log's length, so that substr yields just the lines of the next call.
    size_t logged = log_captured().size();
    cpu_LoadResult fromFile = cpu_LoadBinary(path(c.name), -1, 6);
    const std::string fileLog = log_captured().substr(logged);
    logged = log_captured().size();
    // Gets the bare name where the file load gets a full path, yet both must return the same Name.
    cpu_LoadResult fromBytes = cpu_LoadProgramBytes(c.name, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), -1);
    EXPECT_EQ(log_captured().substr(logged), fileLog) << c.name;
    EXPECT_EQ(fromBytes.Name, fromFile.Name) << c.name;
    EXPECT_EQ(fromBytes.Start, c.start) << c.name;
    EXPECT_EQ(fromBytes.End, c.end) << c.name;
    EXPECT_EQ(fromFile.End, c.end) << c.name;
  }
  // The last byte of t.obj; the raw case after it rewrites only 0x1000 to 0x1002.
  EXPECT_EQ(peek(0x1013), 0x13);
}
