// The catalog services: load, list, entry information and the prefix.
#include <string>

#include "filesystem/guest_strings.h"
#include "filesystem/services.h"
#include "monitor/monitor.h"
#include "utilities/log.h"

namespace {

void append_text(std::vector<uint8_t>& out, const std::string& text) {
  // The guest gets Latin-1, one byte per character, instead of the host's UTF-8.
  Text bytes = stringtolatin1(text, false);
  out.insert(out.end(), bytes.Elements.begin(), bytes.Elements.end());
}

}  // namespace

// The type decides the form in which the value arrives at a: names, dates and even the size as
// strings, the kind number and the yes/no properties through f_PutFlag.
bool cpu_CatInfo(const f_CatItem& item, int64_t type, int64_t a) {
  f_SetError(0);
  switch (type) {
    case 1: f_PutGuestString(a, item.Name); break;
    case 2: f_PutGuestString(a, item.Path); break;
    case 3: f_PutGuestString(a, item.Kind); break;
    case 4: f_PutFlag(a, uint8_t(item.KindNum)); break;
    case 5: f_PutGuestString(a, std::to_string(item.Size)); break;
    case 6: f_PutGuestString(a, item.FileType); break;
    case 7: f_PutGuestString(a, item.FileCreator); break;
    case 8: f_PutFlag(a, item.ExtHidden); break;
    case 9: f_PutGuestString(a, item.CreatedStr); break;
    case 10: f_PutGuestString(a, item.ModifiedStr); break;
    case 11: f_PutFlag(a, item.ReadOnly); break;
    case 12: f_PutFlag(a, item.Invisible); break;
    case 13: f_PutFlag(a, item.Alias); break;
    default:
      f_SetError(7);
      // An unknown type still writes a zero, so the caller does not read an old value.
      f_PutLong(a, 0);
      logline("cpu_CatInfo", "Illegal info type #" + std::to_string(type) + ".");
      return false;
  }
  return true;
}

bool FSCatLoad(int64_t filterAddress) {
  std::string filter = f_GetGuestString(filterAddress);
  // Emptied here because f_CatLoad only appends; without this a second load would list everything
  // twice.
  f_CatList.clear();
  f_CatStatus = 0;
  f_CatCount = 0;
  f_CatTop = 0;
  f_CatSelected = -1;
  f_CatLoad(FSPrefix, false, false, false, filter);
  // The different failure codes of the loader all reach the guest as error 11.
  f_SetError(f_CatStatus == 1 ? 0 : 11);
  return f_CatStatus == 1;
}

bool FSCatToBuf() {
  if (f_CatStatus != 1) {
    f_SetError(12);
    return false;
  }
  f_SetError(0);
  std::vector<uint8_t> out;
  append_text(out, FSPrefix + "\r\r");
  // An empty catalog yields just the prefix and two returns, without a header.
  if (!f_CatList.empty()) {
    append_text(out, f_CatHeader(true, f_CatWidth, f_CatAscii) + "\r");
    for (std::size_t k = 0; k < f_CatList.size(); ++k) {
      // The return goes between lines, so the output does not end with one.
      if (k > 0) out.push_back(13);
      append_text(out, f_CatStr(f_CatList[k], f_CatWidth, f_CatAscii));
    }
  }
  // Replaced only once the text is complete; the refusal above leaves the old output in place.
  cpu_MonitorOutput = std::move(out);
  return true;
}

bool FSCatInfo(int64_t n, int64_t type, int64_t a) {
  // Entries count from 0: with three loaded, 0 to 2 are valid.
  if (n < 0 || n >= int64_t(f_CatList.size())) {
    logline("FSCatInfo", "Entry #" + std::to_string(n) + " does not exist.");
    f_SetError(14);
    return false;
  }
  return cpu_CatInfo(f_CatList[std::size_t(n)], type, a);
}

bool FSGetPrefix(int64_t a) {
  if (!f_PutGuestString(a, FSPrefix)) {
    f_SetError(15);
    return false;
  }
  f_SetError(0);
  return true;
}

void FSSetPrefix(int64_t a) {
  // Taken over unchecked; a prefix that names no folder shows up as error 11 in the next
  // FSCatLoad.
  FSPrefix = f_GetGuestString(a);
  f_SetError(0);
}
