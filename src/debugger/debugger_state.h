// The debugger's process-wide state, in one record.
//
// Owners: the program thread runs core 0 and with it the hooks that read
// this state (after each instruction, on an exception, on a watched access);
// the lists are changed by whoever drives the debugger while core 0 is
// stopped. Lock guards the lists, the stop record and the output, because
// a watched access may come from another core's thread and a pause or the
// time limit from any thread. The flags the hooks test without the lock are
// atomics (relaxed): the processor's breakpoint filter (cpu68_BreakFilter, a
// hash of every breakpoint address, so that the check after an instruction
// takes the lock only at an address that may hold one), the exception kinds, the step-out level, the
// counters and the limits.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "debugger/debugger.h"
#include "debugger/expression.h"

struct dbg_BreakpointEntry {
  int Id = 0;
  dbg_Breakpoint Setting;
  dbg_Expression Condition;
  // The log message: text pieces and the expressions between them.
  std::vector<std::string> Texts;
  std::vector<dbg_Expression> Values;
  int64_t Hits = 0;
};

struct dbg_WatchEntry {
  int Id = 0;
  uint64_t First = 0, Last = 0;
  int Access = 0;
};

struct dbg_Globals {
  std::mutex Lock;
  std::vector<dbg_BreakpointEntry> Breakpoints;
  std::vector<int64_t> BreakpointAddresses;  // Breakpoints' addresses in list order, short to scan
  std::vector<dbg_WatchEntry> Watchpoints;
  std::deque<std::string> Output;
  dbg_Stop Stop;  // the first reason of the current run; Reason None while there is none
  int NextBreakpoint = 1, NextWatchpoint = 1;

  std::atomic<uint32_t> ExceptionKinds{0};
  std::atomic<int64_t> StepOutLevel{0};  // stop once REG_LEVEL falls below it; 0: off
  std::atomic<bool> Stepping{false};     // a single step is executing
  std::atomic<bool> PauseRequested{false};
  std::atomic<bool> Evaluating{false};   // a condition reads memory: not a watched access
  // The last exception core 0 took, stopping or not (dbg_TakeLastException).
  std::atomic<bool> HasException{false};
  std::atomic<int64_t> LastException{0}, LastExceptionAddress{0}, LastExceptionSr{0};

  std::atomic<int64_t> Executed{0}, InstructionLimit{0};
  std::atomic<bool> TimeUp{false};
  std::atomic<bool> Checks{false};  // a limit, a step out or the call depth is set (dbg_Arm)
  // The call depth (dbg_SetCallDepth): -1 off; while a run executes, it
  // stops once REG_LEVEL falls below EndLevel.
  std::atomic<int64_t> CallDepth{-1};
  std::atomic<int64_t> EndLevel{0};
  std::atomic<int> Reached{0};  // dbg_Limit
  std::atomic<void (*)()> OnLimit{nullptr};
  std::atomic<uint64_t> TimerGeneration{0};  // a timer from before a reset does nothing
};

extern dbg_Globals dbg_Global;

inline dbg_Stop dbg_StopOf(dbg_Reason reason, int64_t pc = 0) {
  dbg_Stop s;
  s.Reason = reason;
  s.Pc = pc;
  return s;
}

// Sets or clears the run loop's bit from what is set now.
void dbg_Arm();
// Records why core 0 stops (the first reason of a run wins) and stops it.
// Called with Lock held.
void dbg_RecordStop(const dbg_Stop& stop);
// The hooks the processor and the memory call.
void dbg_AfterInstruction();
void dbg_OnException(int64_t number, int core, int64_t address);
void dbg_OnAccess(int64_t address, int size, bool write, uint64_t before, uint64_t after);
