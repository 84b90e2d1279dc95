/*
 * Keeps the table of coprocessor commands and runs the one a guest program asks for. At start-up
 * the rows of all groups are checked and bound into 256 entries, their names are passed to the
 * disassembler's name table, and the dispatcher is installed. From then on each COP reads a number
 * at PC, finds its row, calls the service and gives the result to the row's pattern, which sets
 * the condition codes. The table has no lock, so it must not be rebuilt, overridden or reset while
 * a core runs.
 */
#include "coprocessor/commands.h"

#include <array>

#include "coprocessor/services.h"
#include "cpu/coprocessor_names.h"
#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "memory/mmu.h"
#include "utilities/hex.h"
#include "utilities/log.h"

namespace {

// One entry per command byte; a null service means no command (or a
// reserved one). Filled by cpu68_InitCoprocessor on the program thread
// before a core runs, then only read, by whichever thread executes COP.
std::array<cop_Command, 256> table;

}  // namespace

std::span<const cop_Group> cop_Groups() {
  // Static because the returned span only points at the array.
  static const cop_Group groups[] = {
      {"cop-monitor", cop_MonitorCommands()},
      {"cop-slots", cop_SlotCommands()},
      {"cop-files", cop_FileCommands()},
  };
  return groups;
}

std::string cop_BuildTable(std::span<const cop_Group> groups) {
  // Rows are collected aside, so an error halfway through leaves the live table untouched.
  std::array<cop_Command, 256> built{};
  std::array<bool, 256> bound{};
  for (const cop_Group& group : groups) {
    for (const cop_Command& row : group.Rows) {
      if (row.Number < 0 || row.Number > 255)
        return "command " + std::string(row.Name) + ": no number " + std::to_string(row.Number);
      const size_t n = static_cast<size_t>(row.Number);
      // A separate flag is needed because a reserved row has no service and yet occupies its
      // number.
      if (bound[n]) {
        return "command #" + hexstring2(row.Number) + " bound twice: " + built[n].Name + " and " + row.Name;
      }
      bound[n] = true;
      built[n] = row;
    }
  }
  table = built;
  // Filling first removes names left by an earlier table.
  cpu68_CoprocessorNames.fill(cpu68_UnnamedCoprocessorCommand);
  for (size_t n = 0; n < 256; ++n)
    if (bound[n]) cpu68_CoprocessorNames[n] = built[n].Name;
  return "";
}

void cop_OverrideCommands(std::span<const cop_Command> rows) {
  // Rows with a number out of range are skipped silently, and the names stay as they were.
  for (const cop_Command& row : rows)
    if (row.Number >= 0 && row.Number < 256) table[static_cast<size_t>(row.Number)] = row;
}

const cop_Command* cop_FindCommand(int number) {
  if (number < 0 || number > 255) return nullptr;
  const cop_Command& row = table[static_cast<size_t>(number)];
  return row.Service ? &row : nullptr;
}

void cpu68_Coprocessor(int core) {
  const int64_t pc = cpu68_GetRegister(core, REG_PC);
  const int64_t number = mmu_GetByte(pc, true);
  // PC moves before the service runs, so a service may set PC itself, as FSBinRun does.
  cpu68_SetRegister(core, REG_PC, pc + 1);
  // A negative value is the read's error code and goes on as the exception number.
  if (number < 0) {
    cpu68_Exception(number, core);
    return;
  }
  const cop_Command* row = cop_FindCommand(static_cast<int>(number));
  if (!row) {
    logline("cpu68_Coprocessor", "Unknown command #" + hexstring2(number) + ".");
    cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, core);
    return;
  }
  const int64_t result = row->Service(core);
  if (row->Pattern) row->Pattern(core, result);
}

bool cpu68_InitCoprocessor() {
  const std::string failure = cop_BuildTable(cop_Groups());
  if (!failure.empty()) {
    logline("cpu68_InitCoprocessor", failure);
    cop_ResetCoprocessor();
    return false;
  }
  cpu68_CoprocessorDispatcher = cpu68_Coprocessor;
  return true;
}

void cpu68_NameCoprocessorCommands() {
  // The table is the dispatcher's; only the names are wanted here.
  const std::array<cop_Command, 256> kept = table;
  cop_BuildTable(cop_Groups());
  table = kept;
}

void cop_ResetCoprocessor() {
  table = {};
  cpu68_ResetCoprocessorNames();
}

void cop_SetFlags(int core, int64_t clear, int64_t set) {
  // Clearing comes first, so a bit in both masks ends up set.
  cpu68_SetRegister(core, REG_SR, (cpu68_GetRegister(core, REG_SR) & ~clear) | set);
}

void cop_FlagsCharacter(int core, int64_t result) {
  cop_SetFlags(core, SR_N | SR_Z, (result >= 128 ? SR_N : int64_t{0}) | (result == 0 ? SR_Z : int64_t{0}));
}

void cop_FlagsLength(int core, int64_t result) {
  cop_SetFlags(core, SR_N | SR_Z, (result < 0 ? SR_N : int64_t{0}) | (result == 0 ? SR_Z : int64_t{0}));
}
