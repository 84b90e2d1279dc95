// Register displays, run, call, step, trace, the slot commands and the listings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "utilities/text.h"

// The register display of a core (0..3): five lines joined by 13, 17 around inverse labels.
Text cpu_RegisterDisplay(int core);
// The sixteen floating-point registers of a core and its number.
Text cpu_FPRegisterDisplay(int core);

// "<rate> MIPS, <count> instructions, <ms> ms." for a run of count
// instructions in micros microseconds (0 microseconds is taken as 1).
std::string cpu_RunStatistics(int64_t count, int64_t micros);

// Where the run statistics go: straight into the monitor window. Without a
// printer installed they are appended to the output (tests, guest calls).
using cpu_MonitorPrinterRoutine = std::function<void(const std::string& line)>;
void cpu_MonitorSetPrinter(cpu_MonitorPrinterRoutine printer);

// The command routines of the interpreter.
void cpu_MonitorShowRegisters();    // Ctrl-E, "#"
void cpu_MonitorShowFPRegisters();  // Ctrl-F
void cpu_MonitorRunCore();          // Ctrl-G
void cpu_MonitorCall();             // "G"
void cpu_MonitorStep(bool trace);   // "S", "T"
void cpu_MonitorInputSlot();        // Ctrl-K
void cpu_MonitorOutputSlot();       // Ctrl-P
void cpu_MonitorInstructionSet();   // "$"
void cpu_MonitorInformation();      // "X"

// The printable instruction-set listing: columns entries a line, with a title
// block and with the execution counters when asked. Borrows addresses 0 and 1
// and puts their bytes back.
Text cpu_InstructionListing(int64_t columns, bool title, bool statistics);
