// Memory as base64, addresses as text, and core 0's registers as variables.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>

#include "cpu/registers.h"
#include "dap/values.h"

namespace {

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(DapValues, Base64OfTheStandardsExamplesBothWays) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\x00\x3F", "//4APw=="},
  };
  for (auto [plain, coded] : cases) {
    // The last case holds a zero byte: its length is given.
    std::vector<uint8_t> raw = bytes(std::string_view(plain, plain[0] == '\xFF' ? 4 : std::strlen(plain)));
    EXPECT_EQ(dap_Base64Encode(raw), coded);
    EXPECT_EQ(dap_Base64Decode(coded), raw) << coded;
  }
  EXPECT_EQ(dap_Base64Decode("Zm9vYg"), bytes("foob"));  // padding left out
  // "Z" and "Zm9vY" leave one character in the last group; its 6 bits cannot make a byte. A
  // foreign character or a space inside the text is refused as well.
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zm 9v"}) EXPECT_FALSE(dap_Base64Decode(bad)) << bad;
}

// Digits without a prefix are hexadecimal too: "1080" is $1080. Sixteen digits fill the 64 bits,
// so sixteen Fs read as -1, while a seventeenth digit is refused. A minus sign is not accepted,
// which is why -2 has to be written as its bit pattern to read back.
TEST(DapValues, AddressesAreHexadecimalWithOrWithoutAPrefix) {
  const std::pair<const char*, int64_t> good[] = {
      {"0x1000", 0x1000}, {"$FFF8", 0xFFF8}, {"1080", 0x1080}, {"0XaBc", 0xABC}, {"FFFFFFFFFFFFFFFF", -1}};
  for (auto [text, value] : good) EXPECT_EQ(dap_ParseAddress(text), value) << text;
  for (const char* bad : {"", "0x", "$", "12G", "10000000000000000", "-1", " 10"})
    EXPECT_FALSE(dap_ParseAddress(bad)) << bad;
  EXPECT_EQ(dap_AddressText(0x1005), "0x1005");
  EXPECT_EQ(dap_ParseAddress(dap_AddressText(-2)), -2);
}

// Keyed by name, so the order is lost and two variables of the same name would count as one; the
// size checked below is therefore of distinct names.
std::map<std::string, std::string> scope(int which) {
  std::map<std::string, std::string> out;
  for (const dap_Variable& v : dap_ScopeVariables(which)) out[v.Name] = v.Value;
  return out;
}

TEST(DapValues, RegistersFloatsAndFlagsAreCoreZerosElements) {
  cpu68_ResetRegisters();
  cpu68_SetRegister(0, 3, 0x1234);
  cpu68_SetRegister(0, REG_PC, 0x1000);
  // A floating-point register holds the bits of the double, not a converted number; the bit_cast
  // keeps them, and the scope shows them as 0.1 again.
  cpu68_SetRegister(0, REG_FP0 + 2, std::bit_cast<int64_t>(0.1));
  cpu68_SetRegister(0, REG_SR, SR_S | SR_Z | (int64_t{5} << SR_IM_SHIFT));
  std::map<std::string, std::string> r = scope(dap_ScopeRegisters);
  EXPECT_EQ(r.size(), 19u);
  EXPECT_EQ(r["R3"], "$0000000000001234");
  EXPECT_EQ(r["PC"], "$0000000000001000");
  EXPECT_EQ(scope(dap_ScopeFloat)["FP2"], "0.1");
  std::map<std::string, std::string> f = scope(dap_ScopeFlags);
  EXPECT_EQ(f["Z"], "1");
  EXPECT_EQ(f["C"], "0");
  EXPECT_EQ(f["S"], "1");
  EXPECT_EQ(f["IM"], "5");
  // An unknown scope gives an empty list, not an error.
  EXPECT_TRUE(dap_ScopeVariables(99).empty());
}

struct Setting {
  int Scope;
  const char* Name;
  const char* Value;
  // Expected both as the answer to the change and when the scope is read again, in the scope's own
  // notation: "$FF" comes back with sixteen digits.
  const char* Shown;  // nullptr: refused
};

// The pairs mark the limits: IM takes 31 but not 32, a flag takes 1 but not 2, and R13 is a name
// while R14 is not. -1 fills all 64 bits of a register.
TEST(DapValues, SettingAVariableChangesTheRegisterOrRefusesWithAReason) {
  const Setting cases[] = {
      {dap_ScopeRegisters, "R0", "$FF", "$00000000000000FF"},
      {dap_ScopeRegisters, "SP", "0x8000", "$0000000000008000"},
      {dap_ScopeRegisters, "R13", "-1", "$FFFFFFFFFFFFFFFF"},
      {dap_ScopeRegisters, "R0", "12Z", nullptr},
      {dap_ScopeRegisters, "R14", "1", nullptr},
      {dap_ScopeFloat, "FP15", "-2.5e3", "-2500"},
      {dap_ScopeFloat, "FP0", "one", nullptr},
      {dap_ScopeFlags, "C", "1", "1"},
      {dap_ScopeFlags, "IM", "31", "31"},
      {dap_ScopeFlags, "IM", "32", nullptr},
      {dap_ScopeFlags, "N", "2", nullptr},
  };
  for (const Setting& c : cases) {
    cpu68_ResetRegisters();
    std::string why;
    // An empty result means refused, and then why must hold a reason.
    std::optional<std::string> shown = dap_SetScopeVariable(c.Scope, c.Name, c.Value, why);
    if (!c.Shown) {
      EXPECT_FALSE(shown) << c.Name << " = " << c.Value;
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_TRUE(shown) << c.Name << " = " << c.Value << ": " << why;
    EXPECT_EQ(*shown, c.Shown);
    EXPECT_EQ(scope(c.Scope)[c.Name], c.Shown) << "read back";
  }
  // A flag leaves the rest of SR alone.
  cpu68_ResetRegisters();
  cpu68_SetRegister(0, REG_SR, SR_S | SR_N);
  std::string why;
  ASSERT_TRUE(dap_SetScopeVariable(dap_ScopeFlags, "Z", "1", why));
  EXPECT_EQ(cpu68_GetRegister(0, REG_SR), SR_S | SR_N | SR_Z);
}

}  // namespace
