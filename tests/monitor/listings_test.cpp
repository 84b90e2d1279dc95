/*
 * Checks the monitor's longer listings: the instruction table, the memory information and the
 * printable listing with statistics. Producing them borrows guest memory at the lowest addresses,
 * so known bytes are placed there first and compared afterwards.
 */
#include "monitor_fixture.h"

using Listings = MonitorTest;

TEST_F(Listings, InstructionSetTableLeavesAddressZeroAlone) {
  poke(0, {0x12, 0x34, 0x56, 0x78});
  std::string out = run("$");
  EXPECT_EQ(out.substr(0, 31), "\rNOP       ADD.B     ADDC.B    ");
  EXPECT_NE(out.find("Bcc.B     "), std::string::npos);
  EXPECT_NE(out.find("DBcc.B    "), std::string::npos);
  EXPECT_NE(out.find("SETcc     "), std::string::npos);
  EXPECT_EQ(out.find('?'), std::string::npos);
  // After the leading carriage return each name is padded to ten columns, so the rest divides by
  // ten.
  EXPECT_EQ((out.size() - 1) % 10, 0u);
  EXPECT_EQ(mmu_GetLong(0, true), 0x12345678);
}

TEST_F(Listings, InformationListsHighestAddressFirst) {
  std::string out = run("X");
  EXPECT_EQ(out,
            "\rFFFFFFFFFF            = Oberste virtuelle Speicheradresse (1.024 G)"
            "\r0000000000-0003FFFFFF = Freier cpu-Anwenderspeicher (64 M)");
}

TEST_F(Listings, PrintableListingWithTitleAndStatistics) {
  poke(0, {0xAB, 0xCD, 0xEF});
  cpu68_Statistics[0x10] = 5;
  std::string text;
  Text t = cpu_InstructionListing(4, true, true);
  text.assign(t.Elements.begin(), t.Elements.end());
  // Eighteen blanks centre the 43-character title, followed by two carriage returns.
  EXPECT_EQ(text.substr(0, 18 + 43 + 2), std::string(18, ' ') + "6 8 Q V 6 4 - I n s t r u c t i o n - S e t\r\r");
  EXPECT_NE(text.find("01 =         : *              02"), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("10 = 00000005: "), std::string::npos);
  // The title turns up again further down, above a later part of the listing.
  EXPECT_NE(text.find("\r\r" + std::string(18, ' ') + "6 8 Q V"), std::string::npos);
  EXPECT_NE(text.find("02 *         : STOP"), std::string::npos);
  // The guest's bytes at the two borrowed addresses are back.
  EXPECT_EQ(peek(0), 0xAB);
  EXPECT_EQ(peek(1), 0xCD);
  EXPECT_EQ(peek(2), 0xEF);
  // The counters are global and the fixture's TearDown leaves them alone, so they would leak into
  // later tests.
  cpu68_ClearStatistics();
}
