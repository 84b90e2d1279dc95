#include <cstring>

#include "cpu/handlers.h"

cpu68_Handler cpu68_HandlerTable[CPU68_CORES][CPU68_COMMANDS];

namespace {

template <int Core>
void default_handler() {
  cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, Core);
}

constexpr cpu68_Handler kDefaults[CPU68_CORES] = {default_handler<0>, default_handler<1>, default_handler<2>,
                                                  default_handler<3>};

// The tables must hold the default handlers before anything can run.
struct TablesAtStart {
  TablesAtStart() { cpu68_ResetTables(); }
} tables_at_start;

}  // namespace

void cpu68_IllegalInstruction() { cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, 0); }

void cpu68_ResetTables() {
  for (int core = 0; core < CPU68_CORES; ++core)
    for (auto& entry : cpu68_HandlerTable[core]) entry = kDefaults[core];
}

void cpu68_InitCore0Table() {
  // The families fill a scratch table; the opcode map then decides which
  // numbers are instructions, so a family can neither add nor lose one.
  cpu68_Handler installed[CPU68_COMMANDS];
  for (auto& entry : installed) entry = nullptr;
  cpu68_InstallControl(installed);
  cpu68_InstallMove(installed);
  cpu68_InstallArithmetic(installed);
  cpu68_InstallLogic(installed);
  cpu68_InstallBranch(installed);
  cpu68_InstallSubroutine(installed);
  cpu68_InstallMoveMultiple(installed);
  cpu68_InstallExceptionInstructions(installed);
  cpu68_InstallCoprocessor(installed);
  cpu68_InstallMulDiv(installed);
  cpu68_InstallShift(installed);
  cpu68_InstallBit(installed);
  cpu68_InstallFloatingPoint(installed);
  cpu68_InstallBlock(installed);
  cpu68_InstallMemoryManager(installed);
  cpu68_InstallClock(installed);
  cpu68_InstallGraphics(installed);
  cpu68_InstallMultiCore(installed);

  for (int i = 0; i < CPU68_COMMANDS; ++i) {
    const cpu68_OpcodeInfo& row = cpu68_Opcode(i);
    cpu68_Handler handler = kDefaults[0];
    if (row.Filled) handler = installed[i] ? installed[i] : cpu68_IllegalInstruction;
    if (row.ExplicitIllegal) handler = cpu68_IllegalInstruction;
    cpu68_HandlerTable[0][i] = handler;
  }
}

bool cpu68_IsDefaultHandler(int core, int command) {
  return cpu68_HandlerTable[core & 3][command & 511] == kDefaults[core & 3];
}

void cpu68_ResetForTests() {
  cpu68_ResetRegisters();
  cpu68_ResetTables();
  cpu68_InitCore0Table();
}
