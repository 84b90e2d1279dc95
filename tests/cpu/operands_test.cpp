/*
 * Puts encoded operand bytes into guest memory, lets cpu68_DecodeNext read them at PC, and checks
 * the value, location and error it returns and how far PC moved. Two tables cover the modes that
 * succeed and the ones that are refused. Increment and decrement are tested apart because decoding
 * them also changes an address register, and cpu68_Reapply must repeat just that change. Each
 * decode needs PC back at kCode, since the lengths are measured from there.
 */
#include "cpu/operands.h"
#include "guest.h"

namespace {

using Operands = Guest;

TEST_F(Operands, ModesGiveValueLocationAndLength) {
  set(REG_R0 + 1, 0x5000);
  set(REG_R0 + 2, 0x10);
  set(REG_R0 + 3, 0x5000);
  set(REG_R0 + 5, 0x1122334455667788);
  set(REG_SP, 0x6000);
  set(REG_FP0 + 3, 0x4008000000000000);
  // The most significant byte is stored first, so a word read at 0x5000 gives 0x0102 and a byte
  // gives 0x01.
  put64(0x5000, 0x0102030405060708);
  put64(0x5010, 0xA1A2A3A4A5A6A7A8);
  put64(0x5800, 0x5010);  // a pointer for the indirect modes
  put64(0x80, 0x5000);    // and one in the first page
  // Target of the scaled case: R2 * 8 + R1 = 0x10 * 8 + 0x5000 = 0x5080.
  put(0x5080, {0x0A});

  // A location of zero or more is a guest address; a negative one names something outside memory,
  // such as -15 for R5, -24 for SP or -3 for an immediate. The length counts the mode byte and its
  // extension bytes.
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int size, access;
    uint64_t value;
    int64_t location;
    int64_t length;
  };
  // Quick and register values are cut to the operand size, so quick -1 is 0xFF for B and 0xFFFF
  // for W, while longer immediates keep their encoded width even for B. ACCESS_ADDRESS leaves the
  // value 0. Short displacements are signed: in {0xB3, 0x2F, 0xFF} the 2 selects R2 and the low 12
  // bits, 0xFFF, are -1. The PC-relative case counts from the byte after the displacement, hence
  // kCode + 2 + 0x10.
  const Case cases[] = {
      {"quick 7", {0x07}, SIZE_B, ACCESS_SOURCE, 7, -3, 1},
      {"quick -1 .B", {0x0F}, SIZE_B, ACCESS_SOURCE, 0xFF, -3, 1},
      {"quick -1 .W", {0x0F}, SIZE_W, ACCESS_SOURCE, 0xFFFF, -3, 1},
      {"quick -8 .X", {0x08}, SIZE_X, ACCESS_SOURCE, ~uint64_t{7}, -3, 1},
      {"register cut to L", {0x15}, SIZE_L, ACCESS_SOURCE, 0x55667788, -15, 1},
      {"SP", {0x1E}, SIZE_X, ACCESS_SOURCE, 0x6000, -24, 1},
      {"immediate byte", {0x1F, 0x9A}, SIZE_X, ACCESS_SOURCE, 0x9A, -3, 2},
      {"VOID", {0x1F, 0x9A}, SIZE_L, ACCESS_DESTINATION, 0, -25, 1},
      {"(R1)", {0x21}, SIZE_W, ACCESS_SOURCE, 0x0102, 0x5000, 1},
      {"immediate word", {0x2F, 0x12, 0x34}, SIZE_B, ACCESS_SOURCE, 0x1234, -3, 3},
      {"immediate long", {0x3F, 0x12, 0x34, 0x56, 0x78}, SIZE_W, ACCESS_SOURCE, 0x12345678, -3, 5},
      {"immediate 64", {0x4F, 1, 2, 3, 4, 5, 6, 7, 8}, SIZE_X, ACCESS_SOURCE, 0x0102030405060708, -3, 9},
      {"scaled R1*R2+R0", {0x51, 0x02}, SIZE_B, ACCESS_ADDRESS, 0, 0x50000, 2},
      {"scaled R2*#8+R1", {0x52, 0x1E, 0x08}, SIZE_B, ACCESS_SOURCE, 0x0A, 0x5080, 3},
      {"scaled R2*#000100+R0", {0x52, 0x0F, 0x00, 0x01, 0x00}, SIZE_B, ACCESS_ADDRESS, 0, 0x1000, 5},
      {"SR", {0x5E}, SIZE_B, ACCESS_SOURCE, SR_S & 0xFF, -42, 1},
      {"USP", {0x5F}, SIZE_X, ACCESS_SOURCE, 0x7000, -43, 1},
      {"-04(R1)", {0x61, 0xFC}, SIZE_X, ACCESS_ADDRESS, 0, 0x4FFC, 2},
      {"+10(R1) read", {0x61, 0x10}, SIZE_L, ACCESS_SOURCE, 0xA1A2A3A4, 0x5010, 2},
      {"d8(PC)", {0x6F, 0x10}, SIZE_B, ACCESS_ADDRESS, 0, kCode + 2 + 0x10, 2},
      {"d16(R1)", {0x71, 0xFF, 0xF0}, SIZE_B, ACCESS_ADDRESS, 0, 0x4FF0, 3},
      {"d32(R1)", {0x81, 0x00, 0x01, 0x00, 0x00}, SIZE_B, ACCESS_ADDRESS, 0, 0x15000, 5},
      {"d64(SP)", {0x9E, 0, 0, 0, 0, 0x80, 0, 0, 0}, SIZE_B, ACCESS_ADDRESS, 0, 0x80006000, 9},
      {"(R2,R1)+d4 -1", {0xA1, 0x2F}, SIZE_B, ACCESS_ADDRESS, 0, 0x500F, 2},
      {"absolute 8", {0xAE, 0x80}, SIZE_X, ACCESS_SOURCE, 0x5000, 0x80, 2},
      {"indirect 8", {0xAF, 0x80}, SIZE_B, ACCESS_SOURCE, 0x01, 0x5000, 2},
      {"(R2,R3)-1", {0xB3, 0x2F, 0xFF}, SIZE_B, ACCESS_ADDRESS, 0, 0x5000 + 0x10 - 1, 3},
      {"(R2,R3)+2047", {0xB3, 0x27, 0xFF}, SIZE_B, ACCESS_ADDRESS, 0, 0x5000 + 0x10 + 2047, 3},
      {"absolute 16", {0xBE, 0x50, 0x10}, SIZE_B, ACCESS_SOURCE, 0xA1, 0x5010, 3},
      {"indirect 16", {0xBF, 0x58, 0x00}, SIZE_W, ACCESS_SOURCE, 0xA1A2, 0x5010, 3},
      {"(R2,R1)+d28", {0xC1, 0x20, 0x00, 0x00, 0x04}, SIZE_B, ACCESS_ADDRESS, 0, 0x5014, 5},
      {"absolute 32", {0xCE, 0x00, 0x00, 0x50, 0x00}, SIZE_B, ACCESS_ADDRESS, 0, 0x5000, 5},
      {"indirect 32", {0xCF, 0x00, 0x00, 0x58, 0x00}, SIZE_B, ACCESS_ADDRESS, 0, 0x5010, 5},
      {"(R2,R1)+d60 -16", {0xD1, 0x2F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}, SIZE_B, ACCESS_ADDRESS, 0, 0x5000, 9},
      {"absolute 64", {0xDE, 0, 0, 0, 0, 0, 0, 0x50, 0x10}, SIZE_B, ACCESS_SOURCE, 0xA1, 0x5010, 9},
      {"indirect 64", {0xDF, 0, 0, 0, 0, 0, 0, 0x58, 0x00}, SIZE_B, ACCESS_SOURCE, 0xA1, 0x5010, 9},
      {"FP3 cut to W", {0xE3}, SIZE_W, ACCESS_SOURCE, 0, -29, 1},
      {"FP3", {0xE3}, SIZE_X, ACCESS_DESTINATION, 0x4008000000000000, -29, 1},
  };
  for (const auto& c : cases) {
    place(c.bytes);
    // The last argument grants supervisor rights, which the USP case needs; without them it fails
    // with -2.
    cpu68_EA ea = cpu68_DecodeNext(c.size, c.access, true);
    // Error has to be checked separately, because location -3 is valid for an immediate and is
    // also an error code.
    EXPECT_EQ(ea.Error, 0) << c.what;
    EXPECT_EQ(ea.Value, c.value) << c.what;
    EXPECT_EQ(ea.Location, c.location) << c.what;
    EXPECT_EQ(get(REG_PC) - kCode, c.length) << c.what;
  }
}

TEST_F(Operands, ErrorsFillAllThreeNumbers) {
  struct Case {
    const char* what;
    std::vector<int> bytes;
    int size, access;
    bool sup;
    int64_t error;
    int64_t length;  // PC advance: immediates as destinations read no extension
  };
  // The codes are -3 for a mode the access doesn't allow, -2 for missing privilege and -1 for an
  // address outside memory. In the last case PC has already passed all five bytes when the read
  // fails.
  const Case cases[] = {
      {"quick as destination", {0x03}, SIZE_B, ACCESS_DESTINATION, true, -3, 1},
      {"immediate word as destination", {0x2F, 1, 2}, SIZE_B, ACCESS_DESTINATION, true, -3, 1},
      {"immediate 64 as address", {0x4F, 1, 2, 3, 4, 5, 6, 7, 8}, SIZE_B, ACCESS_ADDRESS, true, -3, 1},
      {"register as address", {0x12}, SIZE_X, ACCESS_ADDRESS, true, -3, 1},
      {"VOID as address", {0x1F}, SIZE_X, ACCESS_ADDRESS, true, -3, 1},
      {"SR as address", {0x5E}, SIZE_X, ACCESS_ADDRESS, true, -3, 1},
      {"USP in user mode", {0x5F}, SIZE_X, ACCESS_SOURCE, false, -2, 1},
      {"FP as address", {0xE0}, SIZE_X, ACCESS_ADDRESS, true, -3, 1},
      {"F0", {0xF0}, SIZE_B, ACCESS_SOURCE, true, -3, 1},
      {"outside memory", {0xCE, 0x7F, 0x00, 0x00, 0x00}, SIZE_B, ACCESS_SOURCE, true, -1, 5},
  };
  for (const auto& c : cases) {
    place(c.bytes);
    cpu68_EA ea = cpu68_DecodeNext(c.size, c.access, c.sup);
    EXPECT_EQ(ea.Error, c.error) << c.what;
    EXPECT_EQ(ea.Location, c.error) << c.what;
    // Value is unsigned, so the code is stored as its two's complement and must be cast back
    // before comparing.
    EXPECT_EQ(static_cast<int64_t>(ea.Value), c.error) << c.what;
    EXPECT_EQ(get(REG_PC) - kCode, c.length) << c.what;
  }
}

// The decrement half starts from the register the increment half left behind: for L, 0x5001
// becomes 0x5005 and then 0x5001 again. The odd start shows that no alignment is applied.
TEST_F(Operands, IncrementAndDecrementMoveBySizeBeforeTheAccess) {
  for (int size : {SIZE_B, SIZE_W, SIZE_L, SIZE_X}) {
    set(REG_R0 + 3, 0x5001);
    put(kCode, {0x33});
    set(REG_PC, kCode);
    cpu68_DecodeNext(size, ACCESS_SOURCE, true);
    EXPECT_EQ(get(REG_R0 + 3), 0x5001 + cpu68_SizeBytes(size)) << size;
    put(kCode, {0x43});
    set(REG_PC, kCode);
    cpu68_EA ea = cpu68_DecodeNext(size, ACCESS_ADDRESS, true);
    EXPECT_EQ(ea.Location, 0x5001) << size;
    EXPECT_EQ(get(REG_R0 + 3), 0x5001) << size;
  }
  // A failed read keeps the increment.
  set(REG_R0 + 2, MMU_CPU_SIZE - 2);
  put(kCode, {0x32});
  set(REG_PC, kCode);
  // Four bytes from MMU_CPU_SIZE - 2 run past the end of memory, yet the register still moves by 4
  // to MMU_CPU_SIZE + 2.
  EXPECT_EQ(cpu68_DecodeNext(SIZE_L, ACCESS_SOURCE, true).Error, -1);
  EXPECT_EQ(get(REG_R0 + 2), MMU_CPU_SIZE + 2);
}

// Traces R4 through 100 + 4 = 104 and 104 - 8 = 96. The plain indirect byte 0x24 changes nothing,
// nor does 0x3F, which shares its high digit with the increment mode but is an immediate.
TEST_F(Operands, ReapplyMovesOnlyIncrementAndDecrementModes) {
  set(REG_R0 + 4, 100);
  cpu68_Reapply(0x34, SIZE_L);
  EXPECT_EQ(get(REG_R0 + 4), 104);
  cpu68_Reapply(0x44, SIZE_X);
  EXPECT_EQ(get(REG_R0 + 4), 96);
  cpu68_Reapply(0x24, SIZE_X);
  cpu68_Reapply(0x3F, SIZE_X);
  EXPECT_EQ(get(REG_R0 + 4), 96);
}

}  // namespace
