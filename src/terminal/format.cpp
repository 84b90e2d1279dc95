/*
 * Writes a byte count in units of 1024 with dots between thousands and a decimal comma.
 */
#include "terminal/format.h"

std::string t_KiloText(int64_t bytes) {
  bool negative = bytes < 0;
  uint64_t b = negative ? uint64_t(-bytes) : uint64_t(bytes);
  uint64_t whole = b / 1024;
  // Two decimals cut, not rounded.
  uint64_t hundredths = (b % 1024) * 100 / 1024;
  std::string digits = std::to_string(whole), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  std::string fraction;
  if (hundredths) {
    // 1536 bytes leave 50 hundredths, so the trailing zero goes and the text is 1,5.
    fraction = {char('0' + hundredths / 10), char('0' + hundredths % 10)};
    while (fraction.back() == '0') fraction.pop_back();
  }
  return (negative ? "-" : "") + grouped + (fraction.empty() ? "" : "," + fraction);
}
