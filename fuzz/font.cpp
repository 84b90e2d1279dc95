// A font file as the terminal reads it: header, LZW-packed or plain glyphs.
#include "fuzz_machine.h"
#include "terminal/fonts.h"
#include "utilities/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_InitMachine();
  std::vector<uint8_t> bytes(data, data + size);
  t_FontFromBytes(bytes, "fuzz.font");
  // The decoder alone, at the width the first byte names, reaches the
  // code widths a font header would rarely get to.
  if (size > 1) lzwdecode(unpackbits(std::vector<uint8_t>(data + 1, data + size), data[0] % 40));
  return 0;
}
