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
  EXPECT_EQ((out.size() - 1) % 10, 0u);
  EXPECT_EQ(mmu_GetLong(0, true), 0x12345678);
}

TEST_F(Listings, InformationListsHighestAddressFirst) {
  std::string out = run("X");
  EXPECT_EQ(out,
            "\rFFFFFFFFFF            = Oberste virtuelle Speicheradresse (1.024 G)"
            "\r0000000000-0003FFFFFF = Freier cpu-Anwenderspeicher (64 M)");
}
