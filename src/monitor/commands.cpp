// The table of the monitor's command characters.
#include "monitor/commands.h"

#include <array>

#include "memory/mmu.h"
#include "monitor/file_commands.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"

namespace {

// Output bytes of the display commands.
void clear_window() { cpu_MonitorPutByte(12); }
// The byte goes through cpu_MonitorPutByte into the same buffer as printed text, so the switch
// takes effect at its place in the output, for what is printed after it.
void inverse_on() { cpu_MonitorPutByte(15); }
void inverse_off() { cpu_MonitorPutByte(14); }

// A row's Routine takes no arguments, so the two modes of cpu_MonitorStep each need a wrapper of
// their own.
void step() { cpu_MonitorStep(false); }
void trace() { cpu_MonitorStep(true); }

// The rest of the line goes to nobody: the interpreter stops at assembler mode.
void enter_assembler_mode() {
  // monitor_line looks at this flag after each command and returns once it is set; from the next
  // line on it hands the whole line to assemble_line instead of the table.
  cpu_MonitorAsmMode = true;
  // The read is kept in 64 bits because a negative result means the byte could not be read;
  // narrowed to uint8_t it would look like a real prompt character.
  int64_t prompt = mmu_GetByte(cpu_MonitorPromptAddress, true);
  // The old prompt must be saved before the next statement overwrites it; ':' stands in when it
  // could not be read.
  cpu_MonitorSavedPrompt = prompt >= 0 ? static_cast<uint8_t>(prompt) : ':';
  mmu_SetByte(cpu_MonitorPromptAddress, '!', true);
}

// Each character of the first string is a command of its own: "#\x05" gives two commands with one
// routine. A row without the last field has KeepsNumber false, so execute() resets the number
// after the routine. Hex digits are taken by monitor_line before it looks here, so a row for A to
// F would never be reached. The array has static storage, which lets the index and the span point
// into it.
constexpr cpu_MonitorCommand kRows[] = {
    {"\r ", cpu_Monitor_20, "`n`\n`a.n`\nempty line",
     "dump the byte at n, then go on at n + 1\n"
     "dump the range a to n, 16 bytes a line\n"
     "dump from the current address to the end of its 16-byte row",
     true},
    {":", cpu_Monitor_3A, "`n: bb bb ...`",
     "store the bytes from address n on (without n: where the last store ended); two digits are one byte, "
     "blanks are optional between pairs, an odd digit count gets a 0 in front (`300:012` stores 01 02); a number may "
     "have any count of digits (`300:112233445566778899` stores nine bytes)",
     true},
    {".", cpu_Monitor_46, "`a.`", "take a as the start of a range"},
    {"<", cpu_Monitor_3C, "`d<`", "take d as the destination (`M`, `V`) or the byte to search for (Ctrl-S)"},
    {"M", cpu_MonitorMove, "`d<a.nM`",
     "copy a..n to d, byte by byte upwards (so `1001<1000.1FFFM` fills the range with the byte at $1000)"},
    {"V", cpu_MonitorVerify, "`d<a.nV`",
     "compare a..n with the bytes from d; each difference is listed as `address: byte (byte at d)`"},
    {"\x13", cpu_MonitorSearch, "`d<a.n[Ctrl-S]`", "list every address in a..n that holds the byte d"},
    {"L", cpu_MonitorList, "`nL` or `a.nL`",
     "disassemble 20 instructions from n (default: the current address), or the range"},
    {"!", enter_assembler_mode, "`!`", "enter assembler mode (the rest of the line is ignored); see below"},
    {"G", cpu_MonitorCall, "`nG`",
     "call the code at n (default: the program counter) as a subroutine: run until its `RTS` (or a `STOP` or "
     "an exception), then show the run statistics; n is pushed as the return address first, as `JSR` would, so the "
     "final `RTS` leaves SP where it was and PC at n"},
    {"\x07", cpu_MonitorRunCore, "`n[Ctrl-G]`",
     "run core 0 from n (default: the program counter) until it stops, then show the run statistics"},
    {"S", step, "`nS`",
     "execute one instruction at n (default: the program counter); show the next instruction and the registers"},
    {"T", trace, "`nT`",
     "trace from n (default: the program counter) until the subroutine returns, stops or takes an exception; "
     "show the next instruction and the registers; the return address is pushed as for `G`"},
    {"#\x05", cpu_MonitorShowRegisters, "`n#`", "show the registers of core n (default 0)"},
    {"\x06", cpu_MonitorShowFPRegisters, "`n[Ctrl-F]`", "show the floating-point registers of core n (default 0)"},
    {"\x10", cpu_MonitorOutputSlot, "`n[Ctrl-P]`",
     "choose output slot n (0 to 7) for guest code that prints through $F100: stores $F200 + 4n at $40"},
    {"\x0B", cpu_MonitorInputSlot, "`n[Ctrl-K]`",
     "choose input slot n (0 to 7) for guest code that reads through $F120: stores $F280 + 4n at $48"},
    {"+-*/%&|^", cpu_MonitorCalc, "`n+m`", "calculate (below)", true},
    {"W", cpu_Monitor_57, "`a.nW`",
     "save a..n as a program file (BinHex-style text); asks for the name in a save dialog"},
    {"\x17", cpu_Monitor_17, "`a.n[Ctrl-W]`", "save a..n as a raw binary file (`.bin`), for addresses below $1000000"},
    {"R", cpu_MonitorRead, "`nR`",
     "load a program file chosen in an open dialog, at n (default: the address in the file, or $1000 for a raw "
     "binary)"},
    {"X", cpu_MonitorInformation, "`X`", "list the memory regions and windows"},
    {"$", cpu_MonitorInstructionSet, "`$`", "list the instruction set: every mnemonic, eight a line"},
    {"@", clear_window, "`@`", "clear the monitor window"},
    {"I", inverse_on, "`I`", "print in inverse from now on"},
    {"N", inverse_off, "`N`", "print normally again"},
    {"HJKOPQUYZ", nullptr, "", "ignored; the number typed before them is kept (`10ZG` calls $10)", true},
};

// The row of each character; built once from kRows.
const std::array<const cpu_MonitorCommand*, 256>& index() {
  // The static is initialised on the first call, and C++ guarantees that this happens once even if
  // several threads arrive together.
  static const std::array<const cpu_MonitorCommand*, 256> table = [] {
    // The braces set every entry to nullptr, so a character that no row names is found as nullptr
    // and reported as illegal.
    std::array<const cpu_MonitorCommand*, 256> t{};
    // The loop variable must be a reference: the table keeps &row, and the address of a copy would
    // dangle. If two rows named the same character, the later row would win. The cast to uint8_t
    // keeps a character above 127 from becoming a negative index where char is signed.
    for (const cpu_MonitorCommand& row : kRows)
      for (char c : row.Characters) t[static_cast<uint8_t>(c)] = &row;
    return t;
  }();
  return table;
}

}  // namespace

// The span points at the static rows themselves, so callers may keep it and the pointers into it.
std::span<const cpu_MonitorCommand> cpu_MonitorCommands() { return kRows; }

// A uint8_t index cannot leave the 256 entries, so no range check is needed. Letters stand in the
// table in upper case only: 'M' finds its row, 'm' gives nullptr, which is why the interpreter
// upper-cases first.
const cpu_MonitorCommand* cpu_MonitorFindCommand(uint8_t c) { return index()[c]; }
