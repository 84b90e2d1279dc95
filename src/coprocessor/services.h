// The groups of coprocessor commands: each offers its rows (coprocessor/commands.h)
// from its own file.
#pragma once

#include <span>

#include "coprocessor/commands.h"

// 0..6: the monitor and its text buffer (Monitor, ReadText, WriteText,
// HexDump, DisAsm, Assemble, RegInfo).
std::span<const cop_Command> cop_MonitorCommands();
// 33..39 and 49..55: the character slot devices (slots 4 to 7 and 3 to 7 reserved).
std::span<const cop_Command> cop_SlotCommands();
// 128..159: the guest file system, its text-mode dialogs included.
std::span<const cop_Command> cop_FileCommands();
