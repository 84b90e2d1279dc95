/*
 * Dispatches guest COP commands through a table indexed by the command byte. The install routines
 * fill it through cop_AddCommands; cpu68_Coprocessor then finds the row, runs its service and
 * passes the result to the row's pattern, and the patterns here change SR through cop_SetFlags.
 * cpu68_InitCoprocessor must run before a core does, as it fills the table and installs the
 * dispatcher.
 */
#include "coprocessor/commands.h"

#include <array>

#include "coprocessor/names.h"
#include "coprocessor/services.h"
#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "memory/mmu.h"
#include "utilities/hex.h"
#include "utilities/log.h"

namespace {

// One entry per command byte; a null service means no command. Filled by
// cpu68_InitCoprocessor on the program thread before a core runs, then only
// read, by whichever thread executes COP.
std::array<cop_Command, 256> table;

}  // namespace

void cop_AddCommands(std::span<const cop_Command> rows) {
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
  // PC moves before the service runs, so a service such as FSBinRun can replace it with its own
  // target.
  cpu68_SetRegister(core, REG_PC, pc + 1);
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
  // Runs after the service; cop_FlagsCharacter leaves V alone, so the V that ReadText sets itself
  // survives.
  if (row->Pattern) row->Pattern(core, result);
}

void cpu68_InitCoprocessor() {
  cpu68_NameCoprocessorCommands();
  // Emptied before the install calls, or their rows would be lost.
  table = {};
  cop_InstallMonitorServices();
  cop_InstallSlotServices();
  cop_InstallFileServices();
  cpu68_CoprocessorDispatcher = cpu68_Coprocessor;
}

void cop_ResetCoprocessor() {
  table = {};
  cpu68_ResetCoprocessorNames();
}

void cop_SetFlags(int core, int64_t clear, int64_t set) {
  cpu68_SetRegister(core, REG_SR, (cpu68_GetRegister(core, REG_SR) & ~clear) | set);
}

void cop_FlagsCharacter(int core, int64_t result) {
  cop_SetFlags(core, SR_N | SR_Z, (result >= 128 ? SR_N : int64_t{0}) | (result == 0 ? SR_Z : int64_t{0}));
}

void cop_FlagsLength(int core, int64_t result) {
  cop_SetFlags(core, SR_N | SR_Z, (result < 0 ? SR_N : int64_t{0}) | (result == 0 ? SR_Z : int64_t{0}));
}
