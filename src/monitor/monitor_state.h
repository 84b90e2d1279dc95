// The monitor's mutable process-wide state: the interpreter's numbers and
// modes and the output of the line being run. The stop flag (atomic, set from
// any thread), the output sink and the installed printer and dialog routines
// stay file-local next to the routines that set and use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interpreter state, owned by the program thread (monitor lines from guest
// code run there too, on core 0). Presence is kept apart from the values: a
// typed or computed number may be negative, so -1 cannot mean "nothing typed".
extern int64_t cpu_MonitorParam1;    // n: the number being typed
extern int64_t cpu_MonitorParam2;    // a: range start, running value of a calculation
extern int64_t cpu_MonitorParam3;    // d: destination or search value
extern bool cpu_MonitorHasParam1;
extern bool cpu_MonitorHasParam2;
extern bool cpu_MonitorHasParam3;
extern int64_t cpu_MonitorAdr;       // current address, kept from line to line
// The store and assembly address (cpu_Monitor_SetAdr), the assembler-mode flag
// (cpu_MonitorAsmMode) and the saved prompt byte (cpu_MonitorSavedPrompt) live
// with the assembler, which reads and ends the mode.
extern int cpu_MonitorDigits;
// The digits typed for n, as typed (upper case); valid for the last
// cpu_MonitorDigits of them: the next number's first digit starts it anew.
extern std::string cpu_MonitorDigitText;
extern int cpu_MonitorLineLength;
extern int cpu_MonitorChar;
extern int cpu_MonitorOperator;
extern bool cpu_MonitorCalcMode;
extern bool cpu_MonitorStoreMode;
extern std::vector<uint8_t> cpu_MonitorOutput;
extern int cpu_MonitorCore;          // the core the line was given for
