// The groups of coprocessor commands: each adds its rows to the command
// table (coprocessor/commands.h) from its own file.
#pragma once

// 0..6: the monitor and its text buffer (Monitor, ReadText, WriteText,
// HexDump, DisAsm, Assemble, RegInfo).
void cop_InstallMonitorServices();
// 33..35 and 49..50: the character slot devices.
void cop_InstallSlotServices();
// 128..158: the guest file system, its text-mode dialogs included.
void cop_InstallFileServices();
