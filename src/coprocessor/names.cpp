/*
 * Keeps the name of each command number and finds the number for a name.
 * cpu68_NameCoprocessorCommands overwrites the start-up entries with the placeholder, then with
 * the listed names; until it has run, every lookup gives -1. The lookup scans the shared array
 * itself, so it sees whatever the last fill left there.
 */
#include "coprocessor/names.h"

#include <cctype>
#include <utility>

std::array<std::string, 256> cpu68_CoprocessorNames = [] {
  std::array<std::string, 256> names;
  names.fill("Illegal");
  return names;
}();

namespace {

// A name here does not imply a service: 0x24 (PutSlot#4) and 0x9F (FSFileInfo) can be looked up
// but have no row in the command table, so running them ends in Illegal Instruction.
const std::pair<int, const char*> kNamedCommands[] = {
    {0x00, "Monitor"},       {0x01, "ReadText"},      {0x02, "WriteText"},     {0x03, "HexDump"},
    {0x04, "DisAsm"},        {0x05, "Assemble"},      {0x06, "RegInfo"},       {0x21, "PutSlot#1"},
    {0x22, "PutSlot#2"},     {0x23, "PutSlot#3"},     {0x24, "PutSlot#4"},     {0x25, "PutSlot#5"},
    {0x26, "PutSlot#6"},     {0x27, "PutSlot#7"},     {0x31, "GetSlot#1"},     {0x32, "GetSlot#2"},
    {0x33, "GetSlot#3"},     {0x34, "GetSlot#4"},     {0x35, "GetSlot#5"},     {0x36, "GetSlot#6"},
    {0x37, "GetSlot#7"},     {0x80, "FSGetError"},    {0x81, "FSGetPrefix"},   {0x82, "FSSetPrefix"},
    {0x83, "FSCatLoad"},     {0x84, "FSCatToBuf"},    {0x85, "FSCatInfo"},     {0x86, "FSOpenDialog"},
    {0x87, "FSSaveDialog"},  {0x88, "FSFileDialog"},  {0x89, "FSCreate"},      {0x8A, "FSOpen"},
    {0x8B, "FSClose"},       {0x8C, "FSFlush"},       {0x8D, "FSGetInfo"},     {0x8E, "FSSetInfo"},
    {0x8F, "FSFreNextBuf"},  {0x90, "FSReadByte"},    {0x91, "FSWriteByte"},   {0x92, "FSInsertBytes"},
    {0x93, "FSDeleteBytes"}, {0x94, "FSReadStr"},     {0x95, "FSWriteStr"},    {0x96, "FSInsertStr"},
    {0x97, "FSSearchStr"},   {0x98, "FSDelete"},      {0x99, "FSRename"},      {0x9A, "FSLock"},
    {0x9B, "FSBinInfo"},     {0x9C, "FSBinLoad"},     {0x9D, "FSBinSave"},     {0x9E, "FSBinRun"},
    {0x9F, "FSFileInfo"},
};

std::string upper(const std::string& s) {
  std::string u = s;
  // The cast keeps bytes above 127 from reaching toupper as negative values, which would be
  // undefined behaviour.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

void cpu68_NameCoprocessorCommands() {
  cpu68_CoprocessorNames.fill(cpu68_UnnamedCoprocessorCommand);
  for (const auto& [number, name] : kNamedCommands) cpu68_CoprocessorNames[number] = name;
}

int cpu68_FindCoprocessorCommand(const std::string& name) {
  const std::string wanted = upper(name);
  for (int i = 0; i < 256; ++i) {
    const std::string& entry = cpu68_CoprocessorNames[i];
    // Placeholders name no command: "COP (ILLEGAL)" must not quietly become #07.
    if (entry == cpu68_UnnamedCoprocessorCommand || entry == "Illegal") continue;
    // Both sides are upper-cased, so "fscreate" matches "FSCreate" and gives 0x89, which is 137.
    if (upper(entry) == wanted) return i;
  }
  return -1;
}

void cpu68_ResetCoprocessorNames() { cpu68_CoprocessorNames.fill("Illegal"); }
