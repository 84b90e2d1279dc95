// The monitor: a terse one-line command language over guest memory and the
// cores. Hex numbers are typed without prefix; every other character is a
// command acting on the numbers before it. Output is collected as terminal
// bytes in cpu_MonitorOutput (lines separated by 13) for the caller to print.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler_state.h"
#include "monitor/monitor_state.h"
#include "utilities/text.h"

// Executes one line (without line end) for a core.
void cpu_Monitor(int core, const Text& line);

// Everything back to the start of the program (tests).
void cpu_MonitorReset();

// A long listing, dump or search hands its output over in pieces when a sink
// is installed (the main loop prints them at once); without one the output of
// a single line is capped at cpu_MonitorOutputLimit bytes.
using cpu_MonitorSinkRoutine = std::function<void(const std::vector<uint8_t>&)>;
void cpu_MonitorSetSink(cpu_MonitorSinkRoutine sink);
inline constexpr size_t cpu_MonitorOutputLimit = 4 << 20;
inline constexpr size_t cpu_MonitorFlushSize = 64 << 10;
// Smaller pieces and a smaller cap than the two above, for a caller that wants
// long output cut sooner; cpu_MonitorReset restores them.
void cpu_MonitorSetOutputSizes(size_t flush, size_t limit);
size_t cpu_MonitorOutputCap();  // the cap now in force

// The user's "Stop": ends a long dump, listing, move, verify or search at the
// next row. Cleared at the start of every line; safe from any thread.
void cpu_MonitorRequestStop();
bool cpu_MonitorStopRequested();

// Command routines named by the character they serve.
void cpu_Monitor_20();  // carriage return and space: store, finish a calculation, dump
void cpu_Monitor_46();  // "." range start
void cpu_Monitor_3A();  // ":" store mode
void cpu_Monitor_3C();  // "<" destination
void cpu_MonitorMove();
void cpu_MonitorVerify();
void cpu_MonitorSearch();
void cpu_MonitorList();
void cpu_MonitorCalc();

// The calculator's operation: value op operand, 64-bit wrap-around.
int64_t cpu_MonitorOperation(int64_t value, int op, int64_t operand);

// Dump rows from first to last address (inclusive) in the format of a CPU
// type, joined by 13. At most limit bytes of rows: a longer dump is cut after
// the last whole row and ends with the cut message. Next is the first address
// not dumped (last + 1 for a whole dump); a Stop also ends it early.
struct cpu_MonitorDumpResult {
  std::vector<uint8_t> Bytes;
  int64_t Next = 0;
  bool Cut = false;
};
// A limit of 0 is the cap of a line's output (cpu_MonitorSetOutputSizes).
cpu_MonitorDumpResult cpu_MonitorDump(int64_t first, int64_t last, uint8_t cpu, size_t limit = 0);
// The line that ends output cut at limit bytes: carriage return, message, bell.
std::string cpu_MonitorCutMessage(size_t limit);

// Guest monitor lines may run code that asks for lines again, this many
// inside each other; a deeper one is refused with an error line.
inline constexpr int cpu_MonitorGuestLineDepthLimit = 16;
// Runs a line for guest code (the coprocessor's "Monitor"): as cpu_Monitor,
// but with the sink set aside, so the whole output stays in cpu_MonitorOutput
// for the guest to read, capped as any line's output without a sink.
void cpu_MonitorGuestLine(int core, const Text& line);
// Runs work with the sink set aside, so nothing empties the line's buffer
// meanwhile: guest code started by the line reads back what it wrote there.
void cpu_MonitorWithoutSink(const std::function<void()>& work);
// After an instruction was assembled at cpu_Monitor_SetAdr: moves the address
// past it and, with echo, puts the assembler mode's echo (cursor up, clear
// line, the disassembly) into the output.
void cpu_MonitorAdvanceAssembled(bool echo);
// Empties the output and lifts the cap, as the start of a line does.
void cpu_MonitorClearOutput();
// One row of count bytes from first, padded as a row of perRow bytes.
std::vector<uint8_t> cpu_MonitorDumpRow(int64_t first, int64_t count, int64_t perRow, uint8_t cpu);

// The number state after a command: n unset, no digits, store and calculation off.
void cpu_MonitorResetNumber();
// Appends bytes or a host string to the output.
void cpu_MonitorPut(const std::vector<uint8_t>& bytes);
void cpu_MonitorPut(std::string_view text);
void cpu_MonitorPutByte(uint8_t byte);
// Carriage return, "*** " message, bell: the interpreter's error form.
void cpu_MonitorError(std::string_view message);
