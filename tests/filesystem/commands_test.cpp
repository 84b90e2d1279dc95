// The file commands as guest code calls them: parameters in the block at $00,
// answers in memory and in the condition codes.
#include <string>

#include "coprocessor/commands.h"
#include "cpu/coprocessor_names.h"
#include "cpu/registers.h"
#include "fs_fixture.h"

namespace {

class Commands : public FileSystemTest {
 protected:
  static constexpr int64_t kCode = 0x3000;

  void SetUp() override {
    FileSystemTest::SetUp();
    cpu68_ResetRegisters();
    cpu68_InitCoprocessor();
  }
  void TearDown() override {
    cop_ResetCoprocessor();
    FileSystemTest::TearDown();
  }
  static void p(int64_t at, int64_t value) { mmu_SetExtended(at, uint64_t(value), true); }
  static void b(int64_t at, uint8_t value) { mmu_SetByte(at, value, true); }
  static void long32(int64_t at, int64_t value) { mmu_SetLong(at, uint32_t(value), true); }
  // Runs the named command as COP does once it has passed the privilege check; returns SR's N, Z, V.
  static int64_t run(const std::string& name) {
    const int command = cpu68_FindCoprocessorCommand(name);
    EXPECT_GE(command, 0) << name;
    mmu_SetByte(kCode, static_cast<uint8_t>(command), true);
    cpu68_SetRegister(0, REG_PC, kCode);
    cpu68_SetRegister(0, REG_SR, SR_S | SR_N);  // N is cleared by every pattern
    cpu68_Coprocessor(0);
    // FSBinRun continues in the program it loaded.
    if (name != "FSBinRun") {
      EXPECT_EQ(cpu68_GetRegister(0, REG_PC), kCode + 1) << name;
    }
    return cpu68_GetRegister(0, REG_SR) & (SR_N | SR_Z | SR_V);
  }
};

}  // namespace

TEST_F(Commands, AFileThroughTheParameterBlock) {
  // FSCreate, p0 name.
  p(0, str("f.txt"));
  EXPECT_EQ(run("FSCreate"), SR_Z);
  // FSOpen, p0 name, b8 handle, b9 write flag.
  p(0, str("f.txt"));
  b(8, 3);
  b(9, 1);
  EXPECT_EQ(run("FSOpen"), SR_Z);
  // FSSetInfo size 3: b0 handle, b1 type, argument at $200.
  b(0, 3);
  b(1, 129);
  str("3", kAnswer);
  EXPECT_EQ(run("FSSetInfo"), SR_Z);
  // FSWriteByte b0 handle, b1 byte.
  b(0, 3);
  b(1, 'A');
  EXPECT_EQ(run("FSWriteByte"), SR_Z);
  // FSInsertBytes b0, b1 count, b2 value; FSDeleteBytes b0, b1.
  b(0, 3);
  b(1, 2);
  b(2, 'b');
  EXPECT_EQ(run("FSInsertBytes"), SR_Z);
  b(0, 3);
  b(1, 1);
  EXPECT_EQ(run("FSDeleteBytes"), SR_Z);
  // FSWriteStr b8 handle, p0 string; at the end of the buffer it reports V.
  b(8, 3);
  p(0, str("xyz"));
  EXPECT_EQ(run("FSWriteStr"), SR_Z);
  EXPECT_EQ(run("FSWriteStr"), SR_V);
  // FSInsertStr and FSSearchStr.
  b(0, 3);
  b(1, 130);
  str("0", kAnswer);
  EXPECT_EQ(run("FSSetInfo"), SR_Z);
  b(8, 3);
  p(0, str(">"));
  EXPECT_EQ(run("FSInsertStr"), SR_Z);
  // The bytes b0 and b1 share their place with p0: the position first.
  b(0, 3);
  b(1, 130);
  str("0", kAnswer);
  run("FSSetInfo");
  b(8, 3);
  p(0, str("xy"));
  EXPECT_EQ(run("FSSearchStr"), SR_Z);
  EXPECT_EQ(cpu_FileTable[3].Position, 4);
  // FSGetInfo position: "4" at $200.
  b(0, 3);
  b(1, 130);
  EXPECT_EQ(run("FSGetInfo"), SR_Z);
  EXPECT_EQ(guest(), "4");
  // FSReadByte b0: the byte at $01.
  b(0, 3);
  EXPECT_EQ(run("FSReadByte"), SR_Z);
  EXPECT_EQ(mmu_GetByte(1, true), 'x');
  // FSReadStr b8 handle, b9 terminator, p0 destination.
  b(0, 3);
  b(1, 130);
  str("0", kAnswer);
  run("FSSetInfo");
  b(8, 3);
  b(9, 0);
  p(0, kName2);
  EXPECT_EQ(run("FSReadStr"), SR_Z);
  EXPECT_EQ(guest(kName2), ">Abbxyz");
  // FSFlush and FSClose, b0.
  b(0, 3);
  EXPECT_EQ(run("FSFlush"), SR_Z);
  b(0, 3);
  EXPECT_EQ(run("FSClose"), SR_Z);
  EXPECT_EQ(content("f.txt"), ">Abbxyz");
  // FSGetError: the number at $00, Z when it is 0.
  EXPECT_EQ(run("FSGetError"), SR_Z);
  EXPECT_EQ(mmu_GetByte(0, true), 0);
  b(0, 3);
  EXPECT_EQ(run("FSClose"), 0);  // closed already
  EXPECT_EQ(run("FSGetError"), 0);
  EXPECT_EQ(mmu_GetByte(0, true), 20);
  // FSFreNextBuf: the handle at $00.
  EXPECT_EQ(run("FSFreNextBuf"), SR_Z);
  EXPECT_EQ(mmu_GetByte(0, true), 1);

  // FSRename p0 old, p8 new; FSLock p0, b8; FSDelete a 32-bit pointer at
  // $00, whatever $04..$07 hold.
  p(0, str("f.txt"));
  p(8, str("g.txt", kName2));
  EXPECT_EQ(run("FSRename"), SR_Z);
  p(0, str("g.txt"));
  b(8, 1);
  EXPECT_EQ(run("FSLock"), SR_Z);
  long32(0, str("g.txt"));
  long32(4, 0xDEADBEEF);
  EXPECT_EQ(run("FSDelete"), 0);
  EXPECT_EQ(error(), 10);  // locked, so the name was found
  p(0, str("g.txt"));
  b(8, 0);
  EXPECT_EQ(run("FSLock"), SR_Z);
  long32(0, str("g.txt"));
  long32(4, 0x12345678);
  EXPECT_EQ(run("FSDelete"), SR_Z);
  EXPECT_EQ(filekind(at("g.txt")), 0);
}

TEST_F(Commands, CatalogAndPrefix) {
  make("one.bin");
  p(0, str(""));
  EXPECT_EQ(run("FSCatLoad"), SR_Z);
  EXPECT_EQ(run("FSCatToBuf"), SR_Z);
  EXPECT_FALSE(cpu_MonitorOutput.empty());
  p(0, 0);  // FSCatInfo: the entry number at $00, b8 the type, answer at $200
  b(8, 1);
  EXPECT_EQ(run("FSCatInfo"), SR_Z);
  EXPECT_EQ(guest(), "one.bin");
  p(0, 5);
  EXPECT_EQ(run("FSCatInfo"), 0);

  p(0, kName2);  // FSGetPrefix into p0
  EXPECT_EQ(run("FSGetPrefix"), SR_Z);
  EXPECT_EQ(guest(kName2), dir);
  p(0, str(dir + "sub/"));  // FSSetPrefix always sets Z
  EXPECT_EQ(run("FSSetPrefix"), SR_Z);
  EXPECT_EQ(FSPrefix, dir + "sub/");
  EXPECT_EQ(run("FSCatLoad"), 0);  // not there: error 11
  EXPECT_EQ(FSErrorCode.load(), 11);
}

TEST_F(Commands, ProgramFilesAndRun) {
  for (int k = 0; k < 4; ++k) mmu_SetByte(0x5000 + k, 0x10 + k, true);
  p(0, str("p.obj"));  // FSBinSave p0, p8 start, p16 end
  p(8, 0x5000);
  p(16, 0x5003);
  EXPECT_EQ(run("FSBinSave"), SR_Z);
  p(0, str("p.obj"));  // FSBinInfo p0, b8 type, answer at $200
  b(8, 3);
  EXPECT_EQ(run("FSBinInfo"), SR_Z);
  EXPECT_EQ(guest(), "4");
  p(0, str("p.obj"));  // FSBinLoad p0, p8 address
  p(8, 0x6000);
  EXPECT_EQ(run("FSBinLoad"), SR_Z);
  EXPECT_EQ(mmu_GetByte(0x6003, true), 0x13);

  // FSBinRun continues at p8 when it succeeds, after the command byte when not.
  p(0, str("p.obj"));
  p(8, 0x7000);
  EXPECT_EQ(run("FSBinRun"), SR_Z);
  EXPECT_EQ(cpu68_GetRegister(0, REG_PC), 0x7000);
  p(0, str("missing.obj"));
  EXPECT_EQ(run("FSBinRun"), 0);
  EXPECT_EQ(cpu68_GetRegister(0, REG_PC), kCode + 1);
  // p8 = -1: the file's own start.
  p(0, str("p.obj"));
  p(8, -1);
  EXPECT_EQ(run("FSBinRun"), SR_Z);
  EXPECT_EQ(cpu68_GetRegister(0, REG_PC), 0x5000);
}

TEST_F(Commands, EveryFileCommandUpTo158IsServedAndNoneBeyond) {
  EXPECT_EQ(cop_FindCommand(cpu68_FindCoprocessorCommand("FSFileInfo")), nullptr);
  const int first = cpu68_FindCoprocessorCommand("FSGetError"), last = cpu68_FindCoprocessorCommand("FSBinRun");
  for (int command = first; command <= last; ++command) EXPECT_NE(cop_FindCommand(command), nullptr) << command;
}
