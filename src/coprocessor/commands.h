// The coprocessor's command table and dispatcher. COP ($01 $01 cc) hands the
// command byte cc to cpu68_Coprocessor, which looks the number up in a table
// of rows {number, service, condition-code pattern}; numbers without a row
// take the unknown-command path (log line, Illegal Instruction).
//
// How to add a command
// --------------------
// 1. Name it in names.cpp (the assembler and disassembler read that table).
// 2. Write its service in the file of its group: `int64_t service(int core)`
//    reads its parameters from the core's registers or the parameter block at
//    $00, does its work and returns the value its pattern reads.
// 3. List it in the group's rows, e.g.
//      const cop_Command kRows[] = {{0x89, fs_create, cop_FlagsBoolean}};
//    and add them with cop_AddCommands(kRows) from the group's install
//    routine; declare that routine in coprocessor/services.h and call it from
//    cpu68_InitCoprocessor (commands.cpp).
// A pattern is any routine of the cop_Pattern shape: the common ones are
// below, a group may define its own. nullptr leaves the flags unchanged.
#pragma once

#include <cstdint>
#include <span>

// Runs one command for core; the result is what the pattern reads.
using cop_Service = int64_t (*)(int core);
// Sets the core's condition codes from a service's result.
using cop_Pattern = void (*)(int core, int64_t result);

struct cop_Command {
  int Number = 0;
  cop_Service Service = nullptr;
  cop_Pattern Pattern = nullptr;  // nullptr: condition codes unchanged
};

// Adds rows to the table; a later row for the same number replaces the earlier.
void cop_AddCommands(std::span<const cop_Command> rows);
// The row of a number, or nullptr when the number has no service.
const cop_Command* cop_FindCommand(int number);

// The dispatcher: reads the command byte at the core's PC (supervisor read),
// moves PC past it whatever the read gave, and runs the command's service.
void cpu68_Coprocessor(int core);

// Names the commands, fills the table and installs the dispatcher.
void cpu68_InitCoprocessor();

// Table and names back to their start-up state (tests); the dispatcher
// pointer is the processor's and goes back with cpu68_ResetRegisters.
void cop_ResetCoprocessor();

// The character pattern: N and Z cleared, N set for a result of 128 or more,
// Z for 0.
void cop_FlagsCharacter(int core, int64_t result);
// The length pattern of DisAsm: N and Z cleared, N set for a negative
// result, Z for 0.
void cop_FlagsLength(int core, int64_t result);

// Clears the bits of clear in the core's SR, then sets those of set.
void cop_SetFlags(int core, int64_t clear, int64_t set);
