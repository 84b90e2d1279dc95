// Commands 33..35 and 49..50: single characters to and from the slot devices.
// Slots 4..7 are named but have no service, so they take the unknown path.
#include "coprocessor/commands.h"
#include "coprocessor/services.h"
#include "coprocessor/slot_devices.h"
#include "cpu/registers.h"
#include "terminal/keys.h"

namespace {

uint8_t character(int core) { return static_cast<uint8_t>(cpu68_GetRegister(core, REG_R0) & 0xFF); }

int64_t put_printer(int core) {
  cop_PrinterPut(character(core));
  return 0;
}
int64_t put_pasteboard(int core) {
  cop_PasteboardPut(character(core));
  return 0;
}
int64_t put_standard_output(int core) {
  cop_StandardOutputPut(character(core));
  return 0;
}

// A waiting key comes first, then the device's text.
template <int64_t (*Device)()>
int64_t get(int core) {
  const int64_t key = t_GetKey();
  const int64_t c = key >= 0 ? key & 0xFF : Device();
  cpu68_SetRegister(core, REG_R0, c);
  return c;
}

const cop_Command kRows[] = {
    {0x21, put_printer, nullptr},
    {0x22, put_pasteboard, nullptr},
    {0x23, put_standard_output, nullptr},
    {0x31, get<cop_PrinterGet>, cop_FlagsCharacter},
    {0x32, get<cop_PasteboardGet>, cop_FlagsCharacter},
};

}  // namespace

void cop_InstallSlotServices() { cop_AddCommands(kRows); }
