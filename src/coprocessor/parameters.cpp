/*
 * Builds one line from guest memory; an unreadable byte still uses up one of the 256 positions.
 */
#include "coprocessor/parameters.h"

#include "memory/mmu.h"

Text cop_ReadLine() {
  Text line;
  for (int k = 0; k < cop_LineLimit; ++k) {
    const int64_t b = mmu_GetByte(cop_LineBuffer + k, true);
    if (b == 13) break;
    if (b >= 0) line.Elements.push_back(static_cast<uint8_t>(b));
  }
  return line;
}
