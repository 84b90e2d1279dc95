// The program thread's side of the desktop's debugger window
// (host/debugger_window.h) and of the status line under the monitor window.
//
// Who does what: the window's requests wait in a queue; the monitor loop
// takes them between lines (startup_ServeDebugger), so a run, a step or a
// change of a breakpoint happens on the program thread while core 0 is
// stopped, and the monitor is not reading a line meanwhile. A pause is the
// exception: it stops core 0 at once from the main thread, whether the
// window or the monitor's G started the run.
#pragma once

#include <cstdint>
#include <vector>

// Puts the debugger's hooks in, so that every run's last exception is known,
// and has R load the symbols beside each program file it reads.
void startup_InstallDebugger();
// Carries out the queued requests; returns what the guest left for window 0
// meanwhile, for the monitor loop to print.
std::vector<uint8_t> startup_ServeDebugger();
// A monitor line starts and ends: the open window shows core 0 as running,
// then afresh.
void startup_DebuggerLineStarts();
void startup_DebuggerLineEnded();
// A run of the monitor's ended (its statistics are out): the status line
// names the exception that ended it.
void startup_DebuggerRunEnded();
// Process-wide state back to the start (tests).
void startup_ResetDebuggerWindow();
