// Every line of the round trip, printed by the disassembler, through both
// assemblers: the source assembler must write what the line assembler
// writes at the same address.
#include <map>
#include <string>
#include <vector>

#include "roundtrip_cases.h"
#include "sourceasm_fixture.h"
#include "utilities/hex.h"

namespace {

TEST_F(SourceTest, EveryRoundTripLineAssemblesAsTheLineAssemblerDoes) {
  // Each case gets 64 bytes of its own from $100000 on.
  constexpr int64_t kFirst = 0x100000;
  constexpr int64_t kStep = 0x40;
  std::vector<std::string> texts;
  forEachCase([&](const Bytes& bytes) {
    wipe(0x10000, 48);
    poke(0x10000, bytes);
    texts.push_back(typedForm(disassemble(0x10000)));
  });
  log_capture_end();
  log_capture_begin();
  ASSERT_GT(texts.size(), 40000u);

  // The line assembler at each case's address.
  std::vector<std::string> expected(texts.size());
  std::string source;
  for (size_t k = 0; k < texts.size(); ++k) {
    const int64_t at = kFirst + static_cast<int64_t>(k) * kStep;
    wipe(at, kStep);
    if (!assemble(at, texts[k]).empty()) continue;  // printed forms that do not read back
    int64_t length = 0;
    disassemble(at, &length);
    expected[k] = hexbytes(peek(at, static_cast<size_t>(length)));
    source += " ORG " + hexstringmin(at) + "\n " + texts[k] + "\n";
  }
  log_capture_end();
  log_capture_begin();
  for (size_t k = 0; k < texts.size(); ++k) wipe(kFirst + static_cast<int64_t>(k) * kStep, kStep);

  const sasm_Result r = run(source);
  ASSERT_TRUE(r.Ok) << messages(r).substr(0, 3000);
  std::map<int64_t, std::string> got;
  for (const sasm_ListLine& l : r.Listing)
    if (l.HasAddress)
      got[l.Address] = hexbytes(std::vector<uint8_t>(r.ListBytes.begin() + static_cast<long>(l.ByteStart),
                                                     r.ListBytes.begin() + static_cast<long>(l.ByteStart + l.ByteCount)));
  int compared = 0;
  std::vector<std::string> failures;
  for (size_t k = 0; k < texts.size(); ++k) {
    if (expected[k].empty()) continue;
    ++compared;
    const std::string& mine = got[kFirst + static_cast<int64_t>(k) * kStep];
    if (mine != expected[k]) failures.push_back(texts[k] + ": " + expected[k] + " / " + mine);
  }
  EXPECT_GT(compared, 40000);
  std::string first;
  for (size_t i = 0; i < failures.size() && i < 20; ++i) first += "\n  " + failures[i];
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << compared << " lines differ (line / source):" << first;
}

}  // namespace
