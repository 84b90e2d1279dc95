// The names of the 256 coprocessor commands (the byte after $01 $01): the
// disassembler prints them after a COP constant and the assembler accepts
// them in place of the number, so both directions read this one table. The
// coprocessor fills it from its command rows (coprocessor/commands.h).
#pragma once

#include <array>
#include <string>

// Written once at start-up on the program thread (and by the tests' reset),
// then only read, from any thread.
// Entry i is the name of command i. Before naming every entry is "Illegal".
extern std::array<std::string, 256> cpu68_CoprocessorNames;

// The text an entry holds when its number has no command.
inline constexpr const char* cpu68_UnnamedCoprocessorCommand = "(Illegal)";

// The command number of a name, compared without regard to case; -1 when no
// command has that name. Entries without a command never match.
int cpu68_FindCoprocessorCommand(const std::string& name);

// Back to the start-up state, every entry "Illegal" (tests).
void cpu68_ResetCoprocessorNames();
