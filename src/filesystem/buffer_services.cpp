// The byte and string services on an open file's buffer, at its position.
#include <algorithm>

#include "filesystem/guest_strings.h"
#include "filesystem/handle_checks.h"
#include "filesystem/services.h"
#include "utilities/log.h"

// Works on the bytes of an open file held in memory, at the file's position. A service first
// resolves the handle, through f_OpenBeforeEnd or, for the search, f_OpenHandle, and hands back
// the refusal when no file comes of it. Services that change the buffer set BufferModified, and
// those that can lengthen it ask f_MayGrow first. Success clears the error with f_SetError(0), and
// the second value of a result marks the end of the file.
FSResult FSReadByte(int64_t handle) {
  int64_t h;
  FSResult refused;
  cpu_File* f = f_OpenBeforeEnd("FSReadByte", handle, h, refused);
  if (!f) {
    // At the end of the file a 0 takes the place of the byte; other refusals put nothing here.
    if (refused.Eof) f_PutByte(1, 0);
    return refused;
  }
  f_PutByte(1, f->Buffer.Elements[std::size_t(f->Position++)]);
  f_SetError(0);
  return {true, false};
}

FSResult FSWriteByte(int64_t handle, uint8_t value) {
  int64_t h;
  FSResult refused;
  cpu_File* f = f_OpenBeforeEnd("FSWriteByte", handle, h, refused);
  if (!f) return refused;
  // Overwrites in place, so the length stays the same and f_MayGrow need not be asked.
  f->Buffer.Elements[std::size_t(f->Position++)] = value;
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

FSResult FSInsertBytes(int64_t handle, uint8_t count, uint8_t value) {
  int64_t h;
  FSResult refused;
  cpu_File* f = f_OpenBeforeEnd("FSInsertBytes", handle, h, refused);
  if (!f) return refused;
  // Asked with the new total length before anything changes, so a refusal leaves bytes and
  // position as they were.
  if (!f_MayGrow("FSInsertBytes", h, f_LengthOf(*f) + count)) return {};
  auto& e = f->Buffer.Elements;
  e.insert(e.begin() + f->Position, count, value);
  // The position ends up behind the inserted bytes, on the byte it pointed to before.
  f->Position += count;
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

FSResult FSDeleteBytes(int64_t handle, uint8_t count) {
  int64_t h;
  FSResult refused;
  cpu_File* f = f_OpenBeforeEnd("FSDeleteBytes", handle, h, refused);
  if (!f) return refused;
  auto& e = f->Buffer.Elements;
  // Cuts the count to what is left: with length 10, position 7 and count 5, three bytes go. The
  // position stays and then points at what followed them.
  int64_t n = std::min<int64_t>(count, f_LengthOf(*f) - f->Position);
  e.erase(e.begin() + f->Position, e.begin() + f->Position + n);
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

FSResult FSReadStr(int64_t handle, uint8_t terminator, int64_t d) {
  // The length byte is cleared first, so a refused read leaves an empty string at d.
  f_PutByte(d, 0);
  int64_t h;
  FSResult refused;
  cpu_File* f = f_OpenBeforeEnd("FSReadStr", handle, h, refused);
  if (!f) return refused;
  const auto& e = f->Buffer.Elements;
  int64_t p = f->Position;
  int64_t count = 0;
  // The length must fit in one byte, so a longer run stops after 255 bytes and the next call goes
  // on from there.
  while (p < f_LengthOf(*f) && count < 255) {
    uint8_t b = e[std::size_t(p)];
    // With terminator 0 a byte below 32 ends the string. A line ending in 13, 10 therefore takes
    // two reads: the first stops at 13, the second finds 10 at once and returns an empty string.
    if (terminator != 0 ? b == terminator : b < 32) {
      ++p;  // the terminator is consumed but not stored
      break;
    }
    f_PutByte(d + 1 + count, b);
    ++count;
    ++p;
  }
  f_PutByte(d, uint8_t(count));
  f->Position = p;
  f_SetError(0);
  return {true, false};
}

namespace {

// Overwrites (or inserts) the guest string's bytes at the position.
FSResult put_string(const char* service, int64_t handle, int64_t address, bool insert) {
  int64_t h;
  FSResult refused;
  // Both string writers name FSWriteStr at the end of the file.
  cpu_File* f = f_OpenBeforeEnd(service, handle, h, refused, "FSWriteStr");
  if (!f) return refused;
  // The bytes go in as they are: a line read with FSReadStr comes back unchanged.
  Text s = f_GetGuestBytes(address);
  auto& e = f->Buffer.Elements;
  int64_t n = int64_t(s.Elements.size());
  // With length 10, position 8 and 5 bytes, overwriting needs 13 bytes in all and inserting 15.
  int64_t grown = insert ? f_LengthOf(*f) + n : std::max(f_LengthOf(*f), f->Position + n);
  if (!f_MayGrow(service, h, grown)) return {};
  if (insert) {
    e.insert(e.begin() + f->Position, s.Elements.begin(), s.Elements.end());
  } else {
    // std::copy writes to existing elements, so the buffer must be long enough before it runs.
    if (grown > f_LengthOf(*f)) e.resize(std::size_t(grown));
    std::copy(s.Elements.begin(), s.Elements.end(), e.begin() + f->Position);
  }
  f->Position += n;
  f->BufferModified = true;
  f_SetError(0);
  return {true, false};
}

}  // namespace

FSResult FSWriteStr(int64_t handle, int64_t address) { return put_string("FSWriteStr", handle, address, false); }

FSResult FSInsertStr(int64_t handle, int64_t address) { return put_string("FSInsertStr", handle, address, true); }

FSResult FSSearchStr(int64_t handle, int64_t address) {
  int64_t h;
  cpu_File* f = f_OpenHandle("FSSearchStr", handle, h);
  if (!f) return {};
  Text s = f_GetGuestBytes(address);
  const auto& e = f->Buffer.Elements;
  // A string that ends on the last byte still fits.
  if (f->Position + int64_t(s.Elements.size()) > f_LengthOf(*f) || f->Position >= f_LengthOf(*f)) {
    f_SetError(23);
    logline("FSWriteStr", "End of file.");
    return {false, true};
  }
  // From here a miss is no error: the result is {false, true} with error 0, and the position
  // stays.
  f_SetError(0);
  auto found = std::search(e.begin() + f->Position, e.end(), s.Elements.begin(), s.Elements.end());
  if (found == e.end()) return {false, true};
  // The position lands on the first byte of the match, not behind it, so the same search repeated
  // from there finds the same place.
  f->Position = found - e.begin();
  return {true, false};
}
