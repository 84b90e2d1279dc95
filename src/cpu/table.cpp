/*
 * Fills the tables through which instructions are dispatched. A static object gives every slot its
 * core's default handler at program start; cpu68_InitCore0Table then rebuilds core 0's table from
 * the opcode rows. The defaults and cpu68_IllegalInstruction raise the same exception but are
 * separate functions, which lets cpu68_IsDefaultHandler tell an unfilled opcode from one that is
 * illegal on purpose.
 */
#include <cstring>

#include "cpu/handlers.h"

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
  for (int i = 0; i < CPU68_COMMANDS; ++i) {
    const cpu68_OpcodeInfo& row = cpu68_Opcode(i);
    cpu68_Handler handler = kDefaults[0];
    // A filled row without a binding or handler becomes illegal, not default.
    if (row.Filled) {
      handler = row.Binding != nullptr ? row.Binding->Handlers[cpu68_BindingSlot(i)] : nullptr;
      if (handler == nullptr) handler = cpu68_IllegalInstruction;
    }
    // Comes last because it overrides even a handler that was found.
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
