// The bytes of an instruction come from the pages the access routines name:
// a byte read at an address is translated there, a word, long or extended
// read by its first byte (and continues in the same physical memory). An
// instruction that runs over a page end into a page mapped elsewhere reads
// each of its pieces from where that piece's translation puts it, with that
// page's rights.
#include <cstring>
#include <vector>

#include "cpu/step_trace.h"
#include "guest.h"

namespace {

constexpr int64_t kPage = 0x10000;
constexpr int64_t kSecondPage = 3 * kPage;  // virtual page 3

class InstructionBytes : public Guest {
 protected:
  void SetUp() override {
    Guest::SetUp();
    // Virtual pages 2 and 3 lie apart in physical memory, and the physical
    // pages right after them hold bytes that are no instruction.
    std::memset(cpu_memory + 7 * kPage, 0xEE, 2 * kPage);
    std::memset(cpu_memory + 4 * kPage, 0xEE, 2 * kPage);
    mmu_PageTable[2] = 7 << 8 | 0xF1;
    mmu_PageTable[3] = 4 << 8 | 0xF1;
  }
  void TearDown() override {
    mmu_PageTable[2] = 2 << 8 | 0xF1;
    mmu_PageTable[3] = 3 << 8 | 0xF1;
    Guest::TearDown();
  }
  static void put_bytes(int64_t address, const std::vector<int>& bytes) {
    for (int b : bytes) mmu_SetByte(address++, static_cast<uint64_t>(b), true);
  }
};

// Six rounds of MOVE.L #n,R2 / ADD.L R2,R0 / ADD.B #1,R1 / DBF R3 (the loop
// counts down R3 from 5), then STOP, placed so that the page end falls
// before each piece that is read on its own: an instruction word, an
// immediate, a mode byte, a displacement. The physical page after the
// first one holds no instruction, so a piece read from the wrong page
// shows.
TEST_F(InstructionBytes, InstructionsAcrossAPageEndReadBothPages) {
  const std::vector<int> body = {
      0x93, 0x3F, 0x01, 0x02, 0x03, 0x04, 0x12,  // MOVE.L #01020304,R2
      0x82, 0x12, 0x10,                          // ADD.L R2,R0
      0x02, 0x01, 0x11,                          // ADD.B #1,R1
      0x4A, 0x31, 0xFF, 0xEF,                    // DBF.W R3,body
      0x01, 0x02};                               // STOP
  for (int shift : {2, 6, 7, 9, 10, 12, 13, 15, 17}) {
    SetUp();
    const int64_t start = kSecondPage - shift;
    put_bytes(start, body);
    set(REG_R0, 0);
    set(1, 0);
    set(3, 5);
    set(REG_PC, start);
    EXPECT_EQ(cpu68_Run(0), 6 * 4 + 1) << "page end after " << shift << " bytes";
    EXPECT_EQ(get(REG_R0), 6 * 0x01020304) << shift;
    EXPECT_EQ(get(1), 6) << shift;
    EXPECT_EQ(get(REG_EXCEPTION), 0) << shift;
    EXPECT_EQ(get(REG_PC), start + static_cast<int64_t>(body.size())) << shift;
    TearDown();
  }
  SetUp();
}

// The same through single steps, which fetch the way the loop does.
TEST_F(InstructionBytes, StepsAcrossAPageEnd) {
  for (int shift : {2, 6}) {
    SetUp();
    const int64_t start = kSecondPage - shift;
    put_bytes(start, {0x93, 0x3F, 0x0A, 0x0B, 0x0C, 0x0D, 0x12});  // MOVE.L #0A0B0C0D,R2
    set(REG_PC, start);
    cpu68_Step();
    EXPECT_EQ(get(2), 0x0A0B0C0D) << shift;
    EXPECT_EQ(get(REG_PC), start + 7) << shift;
    TearDown();
  }
  SetUp();
}

// In user mode, an instruction whose immediate or mode byte lies in a page
// without the user's read right fails with that page's error.
TEST_F(InstructionBytes, LaterBytesInAPageWithoutReadRightRaiseItsError) {
  for (int shift : {2, 6}) {
    SetUp();
    mmu_PageTable[3] = 4 << 8 | 0xD1;  // supervisor rights only
    const int64_t start = kSecondPage - shift;
    put_bytes(start, {0x93, 0x3F, 0x0A, 0x0B, 0x0C, 0x0D, 0x12});
    set(REG_SR, 0);
    set(2, 0);
    set(REG_PC, start);
    step();
    EXPECT_TRUE(raised(-2)) << shift;
    EXPECT_EQ(get(2), 0) << shift;
    TearDown();
  }
  SetUp();
}

}  // namespace
