/*
 * Types whole lines into the monitor and compares three things: the bytes that run returns, guest
 * memory read through peek, and the address left in cpu_MonitorAdr. Within a test the monitor
 * keeps its state from line to line, such as the current address, the store address, the output
 * sizes and an installed sink, so the order of the lines matters; the fixture resets it between
 * tests. Commands over huge ranges are ended by a stop request or by the output limit, and the
 * tests bound how much may still come out.
 */
#include <algorithm>

#include "monitor_fixture.h"

using MemoryCommands = MonitorTest;

namespace {
// Builds the hex column a dump should show: fields(0x41, 2) gives "41 42 ". The last value must
// stay below 0x100, or the high digit would index past the sixteen in hex.
std::string fields(int from, int count) {
  std::string s;
  const char* hex = "0123456789ABCDEF";
  for (int k = 0; k < count; ++k) {
    s += hex[(from + k) >> 4];
    s += hex[(from + k) & 15];
    s += ' ';
  }
  return s;
}
}  // namespace

// The end of a range is included, so 1000.100F is sixteen bytes and the next address is 0x1010.
TEST_F(MemoryCommands, DumpsAFullRow) {
  for (int k = 0; k < 16; ++k) poke(0x1000 + k, {uint8_t(0x41 + k)});
  EXPECT_EQ(run("1000.100F"), "\r0000001000: " + fields(0x41, 16) + " ABCDEFGHIJKLMNOP");
  EXPECT_EQ(cpu_MonitorAdr, 0x1010);
}

TEST_F(MemoryCommands, ShortRowsArePaddedAndControlBytesShownInverse) {
  for (int k = 0; k < 16; ++k) poke(0x1000 + k, {uint8_t(0x41 + k)});
  poke(0x1010, {1, 0x7F, 0xE4});
  std::string first = "0000001003: " + fields(0x44, 13);
  // Address and blank take 12 characters and 13 fields take 39, together 51. Padding to 61 puts
  // the text where a full row has it: 12 + 48 + 1.
  first.resize(61, ' ');
  first += "DEFGHIJKLMNOP";
  std::string second = "0000001010: 01 7F E4 ";
  second.resize(61, ' ');
  // Byte 1 appears as 'A' (1 + 0x40) between two inverse switches, while 7F and E4 go out
  // unchanged. The literal is split because "\x11A" would be read as one longer hex escape.
  second += "\x11" "A\x11\x7F\xE4";
  EXPECT_EQ(run("1003.1012"), "\r" + first + "\r" + second);
}

TEST_F(MemoryCommands, UnmappedBytesShowDashes) {
  std::string row = "0004000000: -- ";
  row.resize(61, ' ');
  EXPECT_EQ(run("4000000"), "\r" + row + "\x7F");
}

TEST_F(MemoryCommands, PagesWithoutSupervisorReadShowPV) {
  // This entry covers the address dumped below: 0x3000010 >> 16 is 0x300.
  mmu_PageTable[0x300] = 5u << 8 | 0x31;  // user rights only
  std::string row = "0003000010: PV ";
  row.resize(61, ' ');
  EXPECT_EQ(run("3000010"), "\r" + row + "\x7F");
}

TEST_F(MemoryCommands, SingleByteAndEmptyLinePaging) {
  poke(0x1000, {0x12});
  std::string one = "0000001000: 12 ";
  one.resize(61, ' ');
  EXPECT_EQ(run("1000"), "\r" + one + "\x11R\x11");
  EXPECT_EQ(cpu_MonitorAdr, 0x1001);
  std::string page;
  page = "0000001001: ";
  // The empty line dumps only up to the next multiple of sixteen: 0x1001 to 0x100F, fifteen bytes,
  // which read FF because nothing was stored there.
  for (int k = 0; k < 15; ++k) page += "FF ";
  page.resize(61, ' ');
  EXPECT_EQ(run(""), "\r" + page + std::string(15, '\xFF'));
  EXPECT_EQ(cpu_MonitorAdr, 0x1010);
}

TEST_F(MemoryCommands, AnEndBelowTheStartGivesOnlyALineEnd) { EXPECT_EQ(run("1010.1000"), "\r"); }

// A blank ends a byte, so a lone 0 stores 00. An odd count of digits splits in two ways: 012 gives
// 01 and then 02, while the seventeen digits that begin with 1 give 01 first and whole pairs after
// it.
TEST_F(MemoryCommands, StoresDigitPairs) {
  struct Case {
    const char* line;
    std::vector<int64_t> bytes;
  } cases[] = {
      {"300:A9 0 8D", {0xA9, 0x00, 0x8D}},
      {"300:1234", {0x12, 0x34}},
      {"300:0012", {0x00, 0x12}},
      {"300:012", {0x01, 0x02}},
      {"300: 1  2 ", {0x01, 0x02}},
      // More digits than 64 bits hold: every pair is still stored.
      {"300:12345678901234567890", {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90}},
      {"300:123456789ABCDEF01", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01}},
      {"300:000000000000000012", {0, 0, 0, 0, 0, 0, 0, 0, 0x12}},
      {"300:abcdef0123456789ab 5", {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0x05}},
  };
  for (const Case& c : cases) {
    // Refilled for each case, so that the byte after the last stored one shows whether the line
    // wrote too far.
    for (int64_t a = 0x300; a < 0x310; ++a) poke(a, {0xEE});
    EXPECT_EQ(run(c.line), "") << c.line;
    for (size_t k = 0; k < c.bytes.size(); ++k) EXPECT_EQ(peek(0x300 + int64_t(k)), c.bytes[k]) << c.line;
    EXPECT_EQ(peek(0x300 + int64_t(c.bytes.size())), 0xEE) << c.line;
  }
}

TEST_F(MemoryCommands, StoreModeEndsWithTheLine) {
  poke(0x34, {0x77});
  run("300:12");
  EXPECT_EQ(run("34").substr(0, 13), "\r0000000034: ");
  // Had store mode outlived its line, 34 would have been stored here instead of being dumped as an
  // address.
  EXPECT_EQ(peek(0x301), 0xFF);
  // ":" without a number continues at the previous store address.
  run(":56");
  // The dump of 34 in between has not moved the store address, which still follows the byte stored
  // at 0x300.
  EXPECT_EQ(peek(0x301), 0x56);
}

TEST_F(MemoryCommands, FailedStoresRingTheBell) {
  int64_t before = cpu_MonitorBellCount();
  run("4000000:1 2");
  // One bell for each byte that could not be stored, counted from the value before the line.
  EXPECT_EQ(cpu_MonitorBellCount(), before + 2);
}

TEST_F(MemoryCommands, MoveVerifyAndSearch) {
  for (int k = 0; k < 256; ++k) poke(0x1000 + k, {uint8_t(k)});
  EXPECT_EQ(run("2000<1000.10FFM"), "");
  for (int k = 0; k < 256; ++k) ASSERT_EQ(peek(0x2000 + k), k);
  EXPECT_EQ(run("2000<1000.10FFV"), "");
  poke(0x2005, {0x99});
  // A difference shows the source address, the source byte and, in parentheses, the destination's
  // byte.
  EXPECT_EQ(run("2000<1000.10FFV"), "\r00001005: 05 (99)");
  // The range spans the original and its copy, so 41 turns up at 0x1041 and again at 0x2041.
  EXPECT_EQ(run("41<1000.2100\x13"), "\r00001041:\r00002041:");
  // Without a destination nothing is moved.
  poke(0x2000, {0x55});
  run("1000.10FFM");
  // A move to the earlier destination would have put the 00 from 0x1000 here.
  EXPECT_EQ(peek(0x2000), 0x55);
}

// The move copies upwards byte by byte, so each read finds the byte just written and AB travels
// from 0x1000 to 0x2000. A copy that kept the overlapping source intact would leave FF at 0x2000.
TEST_F(MemoryCommands, MovingUpByOneFillsTheRange) {
  poke(0x1000, {0xAB});
  run("1001<1000.1FFFM");
  EXPECT_EQ(peek(0x2000), 0xAB);
  EXPECT_EQ(peek(0x2001), 0xFF);
}

TEST_F(MemoryCommands, ListsTwentyInstructionsOrARange) {
  std::string twenty = run("1000L");
  EXPECT_EQ(std::count(twenty.begin(), twenty.end(), '\r'), 20);
  std::string one = run("1000.1000L");
  EXPECT_EQ(std::count(one.begin(), one.end(), '\r'), 1);
}

TEST_F(MemoryCommands, HugeDumpIsStreamedAndCanBeStopped) {
  size_t handed = 0;
  cpu_MonitorSetSink([&](const std::vector<uint8_t>& piece) {
    handed += piece.size();
    if (handed > 1000000) cpu_MonitorRequestStop();
  });
  std::string rest = run("0.FFFFFFFFFFFFFFFF");
  EXPECT_GT(handed, 1000000u);
  // The request takes effect while the dump runs: fewer than 200000 bytes may follow it.
  EXPECT_LT(handed, 1200000u);
  EXPECT_NE(rest.find("*** Stopped at "), std::string::npos);
}

TEST_F(MemoryCommands, HugeDumpWithoutPrinterIsCut) {
  std::string out = run("0.FFFFFFFFFFFFFFFF");
  EXPECT_LT(out.size(), cpu_MonitorOutputLimit + 100);
  EXPECT_NE(out.find("*** Output cut after"), std::string::npos);
}

// Smaller sizes hand the output over in smaller pieces and cut it sooner; a
// reset brings the usual sizes back.
TEST_F(MemoryCommands, SmallerOutputSizesCutSooner) {
  cpu_MonitorSetOutputSizes(4096, 4096);
  std::string out = run("0.FFFFFFFFFFFFFFFF");
  EXPECT_LT(out.size(), 4096u + 100);
  EXPECT_NE(out.find("*** Output cut after 4096 bytes"), std::string::npos);
  const cpu_MonitorDumpResult dump = cpu_MonitorDump(0, 0xFFFFFF, 6);  // as a guest asks for it
  EXPECT_TRUE(dump.Cut);
  EXPECT_LT(dump.Bytes.size(), 4096u + 100);

  std::vector<size_t> pieces;
  cpu_MonitorSetSink([&](const std::vector<uint8_t>& piece) {
    pieces.push_back(piece.size());
    if (pieces.size() == 3) cpu_MonitorRequestStop();
  });
  // The first size governs the pieces handed to the sink, the second where output without a sink
  // is cut. A piece may run a little over, hence 1100 below.
  cpu_MonitorSetOutputSizes(1000, 4096);
  EXPECT_NE(run("0.FFFFFFFFFFFFFFFF").find("*** Stopped at "), std::string::npos);
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_LT(pieces.size(), 100u);
  for (size_t p : pieces) EXPECT_LT(p, 1100u);

  // The reset has to drop the sink as well: pieces already holds three entries, so the lambda
  // would never ask for a stop again.
  cpu_MonitorReset();
  out = run("0.FFFFFFFFFFFFFFFF");
  EXPECT_GT(out.size(), cpu_MonitorOutputLimit);
}

TEST_F(MemoryCommands, HugeSearchCanBeStoppedFromTheMenu) {
  t_MenuEvent stop;
  stop.Kind = 3;
  stop.ItemTitle = "Stop";
  // Queued before the line runs, so the search itself must look at the events while it works.
  t_QueueMenuEvent(stop);
  std::string out = run("41<0.FFFFFFFFFFFFFFFF\x13");
  EXPECT_NE(out.find("*** Stopped at "), std::string::npos);
}

TEST_F(MemoryCommands, HugeListingAndVerifyStopWhenAsked) {
  for (const char* line : {"0.FFFFFFFFFFFFL", "100000<0.FFFFFFFFFFFFV"}) {
    size_t handed = 0;
    // Each round installs a new sink because the lambda refers to that round's own counter.
    cpu_MonitorSetSink([&](const std::vector<uint8_t>& piece) {
      handed += piece.size();
      if (handed > 200000) cpu_MonitorRequestStop();
    });
    std::string rest = run(line);
    EXPECT_NE(rest.find("*** Stopped at "), std::string::npos) << line;
    EXPECT_LT(handed, 400000u) << line;
  }
}
