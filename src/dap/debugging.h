// The debugger behind the adapter: core 0 runs and steps through the
// debugger's routines, with breakpoints of every kind, exception filters and
// log messages; the program's end is the return from its entry.
#pragma once

// Installs the runner and the breakpoint requests (before dap_Run).
void dap_InstallDebugger();
