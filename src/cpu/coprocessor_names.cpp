/*
 * Holds the table of command names and turns a name back into its number by scanning it with
 * upper-cased copies.
 */
#include "cpu/coprocessor_names.h"

#include <cctype>

std::array<std::string, 256> cpu68_CoprocessorNames = [] {
  std::array<std::string, 256> names;
  names.fill("Illegal");
  return names;
}();

namespace {

std::string upper(const std::string& s) {
  std::string u = s;
  // std::toupper is undefined for negative values, which a plain char above 0x7F can be.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

int cpu68_FindCoprocessorCommand(const std::string& name) {
  const std::string wanted = upper(name);
  for (int i = 0; i < 256; ++i) {
    const std::string& entry = cpu68_CoprocessorNames[i];
    // Placeholders name no command: "COP (ILLEGAL)" must not quietly become #07.
    if (entry == cpu68_UnnamedCoprocessorCommand || entry == "Illegal") continue;
    // If two entries share a name, the lower number wins.
    if (upper(entry) == wanted) return i;
  }
  return -1;
}

void cpu68_ResetCoprocessorNames() { cpu68_CoprocessorNames.fill("Illegal"); }
