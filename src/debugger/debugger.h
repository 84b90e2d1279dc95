// The debugger: breakpoints, watchpoints and exception stops on core 0,
// stepping, and the instruction and time limits of scripted runs. Front
// ends (the batch, the protocol server, a debugger window) drive it through
// these routines, and name addresses through debugger/symbols.h; the
// monitor's language knows nothing of it.
//
// Everything here is paid for only while it is set: with no breakpoint, step
// or limit the run loop tests one bit it tested anyway, and with no
// watchpoint memory takes its usual fast path (debugger/debugger_state.h
// says who owns what).
//
// The run routines (dbg_Continue, dbg_Step*) run on the program thread, as
// the monitor's G and S do; dbg_Pause may come from any thread. Breakpoints,
// watchpoints and the exception kinds are set while core 0 is stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Why core 0 stopped.
// Ended: the run loop ended without one of the others (a STOP, a stop of
// the core); Returned: the routine of dbg_SetCallDepth returned.
enum class dbg_Reason { None, Ended, Step, Pause, Breakpoint, Watchpoint, Exception, Limit, Returned };

struct dbg_Stop {
  dbg_Reason Reason = dbg_Reason::None;
  int64_t Pc = 0;  // core 0's PC at the stop
  int Id = 0;      // the breakpoint's or watchpoint's number
  // A watchpoint's access: its first byte, size in bytes, direction and the
  // value before and after it (equal for a read).
  int64_t Address = 0;
  int Size = 0;
  bool Write = false;
  uint64_t Before = 0, After = 0;
  // An exception: its number (cpu/cpu.h), name and the instruction's address.
  int64_t Exception = 0;
  std::string ExceptionName;
};

// One line for the user: "breakpoint 1 at $1010", "watchpoint 2: write of
// 4 bytes at $4000, $00000000 -> $00000007", "exception Address Error at $1004".
// Where symbols are loaded, code addresses come with their name:
// "breakpoint 1 at $1010 (START+$10)".
std::string dbg_DescribeStop(const dbg_Stop& stop);

// A breakpoint at an instruction address. Condition: an expression that must
// be non-zero (empty: always). HitCount n: only from the n-th time the
// condition held on (0 or 1: every time). Log: a message logged (and kept
// for dbg_TakeOutput) instead of a stop; {expression} in it is replaced by
// the value in hex. Temporary: removed at its first stop (run to here).
struct dbg_Breakpoint {
  int64_t Address = 0;
  std::string Condition;
  int64_t HitCount = 0;
  std::string Log;
  bool Temporary = false;
};

// Its number (from 1), or 0 and the error when the condition or the message
// does not parse.
int dbg_SetBreakpoint(const dbg_Breakpoint& breakpoint, std::string& error);
bool dbg_ClearBreakpoint(int id);
// How often the breakpoint's condition held, or -1 for no such breakpoint.
int64_t dbg_BreakpointHits(int id);

enum dbg_Access : int { DBG_READ = 1, DBG_WRITE = 2, DBG_READ_WRITE = 3 };
// A watchpoint on the bytes first..last (inclusive): any access of any size
// that touches one of them in the direction asked stops core 0 after the
// instruction. Its number, or 0 for an empty range or no direction.
int dbg_SetWatchpoint(int64_t first, int64_t last, int access);
bool dbg_ClearWatchpoint(int id);

// The exception kinds that stop core 0 when taken (not when masked), as a
// set of bits; the stop comes with the PC at the handler.
enum : uint32_t {
  DBG_ADDRESS_ERROR = 1u << 0,
  DBG_PRIVILEGE_VIOLATION = 1u << 1,
  DBG_ILLEGAL_INSTRUCTION = 1u << 2,
  DBG_DIVISION_BY_ZERO = 1u << 3,
  DBG_MMU_EXCEPTION = 1u << 4,
  DBG_GPU_EXCEPTION = 1u << 5,
  DBG_TRAPS = 1u << 6,
  DBG_INTERRUPTS = 1u << 7,
  DBG_HARDWARE_EXCEPTION = 1u << 8,
};
void dbg_SetExceptionStops(uint32_t kinds);
// The kind bit of exception number n.
uint32_t dbg_ExceptionKind(int64_t n);

// Run core 0 from its PC until something stops it; the first instruction
// runs even when a breakpoint is on it.
dbg_Stop dbg_Continue();
// One instruction, as the monitor's S executes it.
dbg_Stop dbg_StepInto();
// One instruction; a JSR or BSR runs until its routine has returned.
dbg_Stop dbg_StepOver();
// Until the current routine returns (its RTS, RTD or RTR).
dbg_Stop dbg_StepOut();
// Stops core 0 after its current instruction (any thread).
void dbg_Pause();
// What stopped a run not started here (the monitor's G ends at a breakpoint
// too), taken so that the next run starts afresh; Reason None when nothing
// stopped it.
dbg_Stop dbg_TakeStop();

// The last exception core 0 took since the last call (stopping or not, once
// the debugger's hooks are in: dbg_Arm), as an exception stop; false for none.
bool dbg_TakeLastException(dbg_Stop& stop);

// A session that called a routine (a program started at its entry, with the
// return address on the stack) ends when that routine returns. From
// dbg_SetCallDepth(d), d >= 0, the debugger counts how many calls deep the
// code at core 0's PC is below that routine (d now; a JSR or BSR adds one,
// an RTS, RTD or RTR takes one) across every run and step above, and a run
// or step that returns from the routine stops with Reason Returned.
// dbg_SetCallDepth(-1) (the default) counts nothing. While it counts, every
// instruction of a run goes through the debugger's check.
void dbg_SetCallDepth(int64_t depth);
// The depth now; -1 when not counting or once the routine has returned.
int64_t dbg_CallDepth();

// Messages of log breakpoints since the last call, oldest first.
std::vector<std::string> dbg_TakeOutput();

// An expression over registers and memory, as conditions use: hex numbers
// ($ optional) and registers (R0 to R15, SP, PC, SR, USP, SSP) joined by the
// calculator's operators + - * / % & | ^, strictly left to right, memory as
// [address] with .B, .W, .L or .X after it (default .X), and at most one
// comparison (= <> != < <= > >=, unsigned) giving 1 or 0. A loaded symbol
// is named by its name (its value when the expression is read); a word of
// hex digits alone is a number.
bool dbg_Evaluate(const std::string& expression, int64_t& value, std::string& error);

// Scripts that cannot hang: core 0 stops once it has executed n instructions
// in all (counted from this call), or once the time is up (a thread waits
// for it); after that every run stops after its first instruction. onLimit
// (for example the front end's Stop) is called once, when a limit is
// reached, from the thread that found it.
void dbg_SetInstructionLimit(int64_t n, void (*onLimit)());
void dbg_SetTimeLimit(double seconds, void (*onLimit)());
enum class dbg_Limit { None, Instructions, Time };
dbg_Limit dbg_LimitReached();

// Puts the debugger's hooks into the processor and the memory, so that the
// last exception is known before anything is set (set and reset do it too).
void dbg_Install();

// Everything back to nothing set: no breakpoints, watchpoints, exception
// stops, limits, output or symbols; numbering from 1 again.
void dbg_Reset();
