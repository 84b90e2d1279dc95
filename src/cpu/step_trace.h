// Core 0 under control of the monitor: one instruction (step), or a
// subroutine until it returns, with a log line per instruction (trace) or
// without (call). Trace and call also stop after an exception and when the
// running flag is cleared.
#pragma once

#include <cstdint>

// Executes the instruction at core 0's PC. A failed fetch raises Address
// Error. No statistics, no events, R and the JSR/RTS level untouched.
void cpu68_Step();
// Run core 0 from its PC until the JSR/RTS level falls below 1, an exception
// is taken or R is cleared; the number of instructions executed.
int64_t cpu68_Trace();
int64_t cpu68_Call();

// The core-number forms: any core 0..3 traces or calls core 0; -1 for a
// number outside 0..3.
int64_t cpu68_TraceCore(int64_t core);
int64_t cpu68_CallCore(int64_t core);

