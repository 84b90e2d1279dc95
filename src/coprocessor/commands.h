// The coprocessor's command table and dispatcher. COP ($01 $01 cc) hands the
// command byte cc to cpu68_Coprocessor, which looks the number up in a table
// of rows {number, name, service, condition-code pattern, the guide's texts};
// numbers without a row, and reserved rows, take the unknown-command path
// (log line, Illegal Instruction).
//
// How to add a command
// --------------------
// Write its service in the file of its group: `int64_t service(int core)`
// reads its parameters from the core's registers or the parameter block at
// $00, does its work and returns the value its pattern reads. Then add its
// row to the group's rows, e.g.
//   {0x89, "FSCreate", create_file, flags_boolean, "p0 name", "creates an empty file", "Boolean"},
// The name is what the assembler accepts and the disassembler prints; the
// last three texts are the guide's table (docs/services.md), which follows
// from the rows: build, then run
// `build/release/tools/mkcommands/mkcommands --update docs`.
// A row without a service reserves its number: it is named, and raises
// Illegal Instruction. A new group adds its rows to cop_Groups (commands.cpp).
// A pattern is any routine of the cop_Pattern shape: the common ones are
// below, a group may define its own. nullptr leaves the flags unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Runs one command for core; the result is what the pattern reads.
using cop_Service = int64_t (*)(int core);
// Sets the core's condition codes from a service's result.
using cop_Pattern = void (*)(int core, int64_t result);

struct cop_Command {
  int Number = 0;
  const char* Name = "";
  cop_Service Service = nullptr;  // nullptr: reserved, raises Illegal Instruction
  cop_Pattern Pattern = nullptr;  // nullptr: condition codes unchanged
  // The guide's columns (Markdown): what the command reads, does and leaves.
  const char* Inputs = "";
  const char* Does = "";
  const char* Results = "";
};

// The rows of one group and the key of its table in the guide.
struct cop_Group {
  const char* Key = "";
  std::span<const cop_Command> Rows;
};

// Every group, in the guide's order.
std::span<const cop_Group> cop_Groups();

// Binds the rows of the groups into the command table (replacing what was
// there) and names them. A number outside 0..255 or bound twice fails: the
// message names it, and the table and the names stay as they were.
std::string cop_BuildTable(std::span<const cop_Group> groups);
// Puts rows in place of those of their numbers, after the table is built:
// the way a test or the fuzzer swaps a service for its own.
void cop_OverrideCommands(std::span<const cop_Command> rows);
// The row of a number, or nullptr when the number has no service.
const cop_Command* cop_FindCommand(int number);

// The dispatcher: reads the command byte at the core's PC (supervisor read),
// moves PC past it whatever the read gave, and runs the command's service.
void cpu68_Coprocessor(int core);

// Names the commands, fills the table and installs the dispatcher; false
// (with a log line) when the rows do not make a table.
bool cpu68_InitCoprocessor();

// Fills cpu68_CoprocessorNames from the rows, for readers that need the
// names without the services (the assembler's tools and tests).
void cpu68_NameCoprocessorCommands();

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
