// Cores 1 to 3 on threads of their own, the core-control routines that core
// 0 uses to start and stop them, and the run of a core by its number.
//
// A core is executed by at most one thread at a time: whoever runs it (its
// own thread, or the monitor through cpu68_RunCore) first claims it, and a
// thread that finds it claimed waits instead.
#pragma once

#include <cstdint>

// The thread routines of cores 1, 2 and 3: wait for R (asleep until woken),
// run the core while R stays set, wait again; end when the cores-alive flag
// is found false.
void cpu68_Core01();
void cpu68_Core02();
void cpu68_Core03();

// What start-up does once per initialisation: logs "cpu65_Init: Starting core
// processes", sets the cores-alive flag and starts the three core threads as
// background tasks. A thread left over from an earlier start keeps serving
// its core; no core ever gets two.
void cpu68_StartCoreThreads();
// Clears the cores-alive flag and R of core 0: idle core threads end at their
// next check, running ones when their R is cleared.
void cpu68_Shutdown();
// Wakes the idle core threads to look at their R and the cores-alive flag;
// whatever sets R of cores 1 to 3 outside their own thread calls it.
void cpu68_WakeCoreThreads();
// How many core threads are still alive (0 to 3).
int cpu68_CoreThreadCount();
// Whether some thread is executing the core right now.
bool cpu68_CoreExecuting(int core);

// Core control; nothing for a core outside 0..3.
void cpu68_CORERUN(int64_t core, int64_t address);
void cpu68_CORESTOP(int64_t core);
void cpu68_CORECONT(int64_t core);

// Runs core n until its R is cleared; -1 for n outside 0..3, otherwise the
// number of instructions executed. Cores 1 to 3 run on the calling thread,
// unless their own thread is executing them already: then the call waits
// (serving the host's events) until that thread stops, and counts what it
// executed meanwhile.
int64_t cpu68_RunCore(int64_t core);
