// The client's breakpoints (source lines, instructions, data, exception
// filters) over the debugger's. The client's ids stay with a breakpoint as
// long as the client keeps sending it.
#pragma once

#include <string>
#include <vector>

#include "debugger/debugger.h"

// setBreakpoints, setInstructionBreakpoints, dataBreakpointInfo,
// setDataBreakpoints and setExceptionBreakpoints with their capabilities.
void dap_AddBreakpointRequests();
// The exception filters that are on until the client chooses.
void dap_SetDefaultExceptionStops();
// The client's ids of the breakpoint or watchpoint that made a stop.
std::vector<int> dap_BreakpointIdsOf(const dbg_Stop& stop);
// Whether the stop came from an instruction breakpoint (rather than a line).
bool dap_StoppedAtInstructionBreakpoint(const dbg_Stop& stop);
// Every breakpoint table empty, ids from 1 (tests).
void dap_ResetBreakpoints();

// A hit condition as the client writes it: "5", ">= 5" (from the fifth
// hit on), "> 5" (from the sixth); the debugger's hit count, or false.
bool dap_ParseHitCondition(const std::string& text, int64_t& count, std::string& why);
