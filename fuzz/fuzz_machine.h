// What every fuzz target shares: a machine made once per process and brought
// back to a fresh state before each input, and a watchdog that stops guest
// code and long monitor commands the way the user's "Stop" would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Maps guest memory as start-up does (64 MB from 0), silences the log and
// starts the watchdog; once per process, later calls do nothing.
void fuzz_InitMachine();

// Core 0's registers and tables, the monitor, the assembler state and the
// first megabyte of guest memory back to their first state. With coprocessor,
// also the coprocessor's table and a headless host for its services.
void fuzz_FreshMachine(bool coprocessor = false);

// The folder the file services work in, ending in "/": made once per process
// in the temporary folder and filled afresh for each input with a text file
// "text", a program file "rom.obj" and an empty folder "sub". With the
// coprocessor installed, FSPrefix points there and FSSetPrefix only reads
// its string, so no guest name can reach a file outside it; FSBinSave saves
// at most 64 KB.
const std::string& fuzz_Sandbox();

// The watchdog stops what runs after budget_ms: it clears R of every core
// and asks the monitor to stop. Armed for one input, disarmed after it.
void fuzz_Arm(int budget_ms);
void fuzz_Disarm();

// Monitor output beyond this many bytes a line is cut by a Stop (from guest
// code: cut off): some fifty rows of a dump or a listing show its layout,
// more only costs time.
inline constexpr size_t fuzz_OutputBudget = 4 << 10;

inline std::string fuzz_String(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
