/*
 * Moves strings and small values between the host and guest memory. Both string writers end in
 * f_PutGuestBytes, so the limit set by the single count byte is kept in one place.
 */
#include "filesystem/guest_strings.h"

#include "filesystem/file_table.h"
#include "memory/mmu.h"
#include "utilities/utf8.h"

Text f_GetGuestBytes(int64_t address) {
  Text bytes;
  if (address == 0) return bytes;
  // A negative count keeps the loop below from running, which gives the empty string.
  int64_t length = mmu_GetByte(address, true);
  for (int64_t k = 1; k <= length; ++k) {
    int64_t b = mmu_GetByte(address + k, true);
    if (b >= 0) bytes.Elements.push_back(uint8_t(b));
  }
  return bytes;
}

std::string f_GetGuestString(int64_t address) { return latin1tostring(f_GetGuestBytes(address)); }

bool f_PutGuestBytes(int64_t address, const Text& bytes) {
  bool whole = bytes.Elements.size() <= 255;
  std::size_t count = whole ? bytes.Elements.size() : 255;
  mmu_SetByte(address, count, true);
  for (std::size_t k = 0; k < count; ++k) mmu_SetByte(address + 1 + int64_t(k), bytes.Elements[k], true);
  if (!whole) f_SetError(176);
  return whole;
}

bool f_PutGuestString(int64_t address, const std::string& text) {
  Text bytes;
  // The character U+201E is stored as the byte $1E; no escape is written for it.
  for (std::size_t i = 0; i < text.size();) bytes.Elements.push_back(uint8_t(utf8_next(text, i) & 0xFF));
  return f_PutGuestBytes(address, bytes);
}

void f_PutByte(int64_t address, uint8_t value) { mmu_SetByte(address, value, true); }

void f_PutLong(int64_t address, uint32_t value) { mmu_SetLong(address, value, true); }

void f_PutFlag(int64_t address, uint8_t value) {
  // The long must go first: it covers all four bytes and would overwrite the value if it came
  // second.
  f_PutLong(address, 0xFFFFFFFF);
  f_PutByte(address, value);
}

int64_t f_GetPointer(int64_t address) {
  mmu_Extended v = mmu_GetExtended(address, true);
  return v.Status == 0 ? int64_t(v.Value) : 0;
}
