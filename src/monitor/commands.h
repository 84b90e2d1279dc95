// The monitor's command characters as rows: the interpreter dispatches
// through them and the manual's command table is printed from them.
//
// How to add a command
// --------------------
// Write its routine (`void routine()`: it reads cpu_MonitorParam1..3 and the
// other number state of monitor_state.h) and add its row to kRows in
// commands.cpp. The manual's table follows from the rows: build, then run
// `build/release/tools/mkcommands/mkcommands --update docs` (test_docs fails
// until the committed table is the generated one).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct cpu_MonitorCommand {
  // The characters that run it, upper case, in the order the manual names
  // them (13 and space are Return and space, 1..26 Ctrl-A..Ctrl-Z).
  std::string_view Characters;
  // nullptr: the characters are ignored.
  void (*Routine)() = nullptr;
  // The manual's syntax and what-it-does columns (Markdown). Several lines
  // separated by '\n' become as many lines of the table, paired in order.
  std::string_view Syntax;
  std::string_view Help;
  // True: the number state is left as the routine leaves it (the ignored
  // letters keep the number typed before them; store mode, the calculator
  // and the dump carry their state on). False: the number starts afresh
  // after the routine.
  bool KeepsNumber = false;
};

// Every row, in the manual's order.
std::span<const cpu_MonitorCommand> cpu_MonitorCommands();

// The row of an (upper-cased) character, or nullptr: an illegal character.
const cpu_MonitorCommand* cpu_MonitorFindCommand(uint8_t c);
