// Commands 33..35 and 49..50: single characters to and from the slot devices.
// The other slots are reserved: named, without a service.
#include "coprocessor/commands.h"
#include "coprocessor/services.h"
#include "coprocessor/slot_devices.h"
#include "cpu/registers.h"
#include "terminal/keys.h"

namespace {

// Bits above the low byte are dropped, so R0 = $141 sends $41.
uint8_t character(int core) { return static_cast<uint8_t>(cpu68_GetRegister(core, REG_R0) & 0xFF); }

int64_t put_printer(int core) {
  cop_PrinterPut(character(core));
  return 0;
}
// The byte counts as a code point, not as raw UTF-8: $E4 is appended as U+00E4, which takes two
// bytes in the host's text.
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
  // A negative result means no key is waiting. Device() runs only then, so a key leaves the
  // printer's or pasteboard's text untouched for the next call.
  const int64_t key = t_GetKey();
  const int64_t c = key >= 0 ? key & 0xFF : Device();
  // 255 in R0 is ambiguous: an empty text gives it, but so does a character whose low byte is $FF.
  cpu68_SetRegister(core, REG_R0, c);
  return c;
}

// The code is $20 + slot for output and $30 + slot for input, so $32 reads slot 2. Reserved rows
// set only code and name; their other members keep their defaults.
constexpr cop_Command kRows[] = {
    {0x21, "PutSlot#1", put_printer, nullptr,
     "R0", "prints the character on the virtual printer (12 is a page break)", "-"},
    {0x22, "PutSlot#2", put_pasteboard, nullptr,
     "R0", "appends the character to the host pasteboard's text (13 as the host's line feed)", "-"},
    {0x23, "PutSlot#3", put_standard_output, nullptr,
     "R0", "writes the character to standard output (13 ends the line, other control characters as `^G` and so on)", "-"},
    {0x24, "PutSlot#4"},  // reserved
    {0x25, "PutSlot#5"},  // reserved
    {0x26, "PutSlot#6"},  // reserved
    {0x27, "PutSlot#7"},  // reserved
    {0x31, "GetSlot#1", get<cop_PrinterGet>, cop_FlagsCharacter,
     "-", "the next character: a waiting key, else the next character of the printer's text, else 255", "R0; character pattern"},
    {0x32, "GetSlot#2", get<cop_PasteboardGet>, cop_FlagsCharacter,
     "-",
     "the same from the pasteboard's text; a host line end (a line feed, or carriage return and line feed) reads "
     "as one 13",
     "R0; character pattern"},
    {0x33, "GetSlot#3"},  // reserved
    {0x34, "GetSlot#4"},  // reserved
    {0x35, "GetSlot#5"},  // reserved
    {0x36, "GetSlot#6"},  // reserved
    {0x37, "GetSlot#7"},  // reserved
};

}  // namespace

// The span stays valid after the return because kRows has static storage.
std::span<const cop_Command> cop_SlotCommands() { return kRows; }
