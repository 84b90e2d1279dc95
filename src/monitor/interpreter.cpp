// The line interpreter: number state, dispatch through the command rows, the
// illegal-character message and the assembler input mode.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <string>

#include "cpu/registers.h"
#include "memory/mmu.h"
#include "monitor/commands.h"
#include "monitor/file_commands.h"
#include "monitor/links.h"
#include "monitor/monitor.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/textops.h"

int64_t cpu_MonitorParam1 = -1;
int64_t cpu_MonitorParam2 = -1;
int64_t cpu_MonitorParam3 = -1;
bool cpu_MonitorHasParam1 = false;
bool cpu_MonitorHasParam2 = false;
bool cpu_MonitorHasParam3 = false;
int64_t cpu_MonitorAdr = 0;
int cpu_MonitorDigits = 0;
std::string cpu_MonitorDigitText;
int cpu_MonitorLineLength = 0;
int cpu_MonitorChar = 0;
int cpu_MonitorOperator = 0;
bool cpu_MonitorCalcMode = false;
bool cpu_MonitorStoreMode = false;
std::vector<uint8_t> cpu_MonitorOutput;
int cpu_MonitorCore = 0;

namespace {

std::atomic<bool> stop_requested{false};
// Where long output goes, and whether the capped output of this line has run out.
struct Output {
  cpu_MonitorSinkRoutine sink;
  bool capped = false;
  size_t flush = cpu_MonitorFlushSize, limit = cpu_MonitorOutputLimit;
};
Output output;

void illegal_character(uint8_t c) {
  cpu_MonitorPutByte(13);
  cpu_MonitorPut("*** Error: Illegal character '");
  if (c < 32) {
    cpu_MonitorPutByte('^');
    cpu_MonitorPutByte(static_cast<uint8_t>(c + 64));
  } else {
    cpu_MonitorPutByte(c);
  }
  cpu_MonitorPut("' (" + hexstringmin(c) + ") in line.");
  cpu_MonitorPutByte(7);
  cpu_MonitorResetNumber();
}

void assemble_line(const Text& line) {
  cpu_MonitorAsmResult r = cpu_MonitorAssemble(line);
  if (!r.Message.Elements.empty()) {
    cpu_MonitorOutput = r.Message.Elements;
    return;
  }
  if (!r.Stored) return;  // the empty line that ended the mode
  cpu_MonitorAdvanceAssembled(true);
}

// Executes the command character c (already upper-cased); false for an unknown one.
bool execute(uint8_t c) {
  const cpu_MonitorCommand* row = cpu_MonitorFindCommand(c);
  if (!row) return false;
  if (row->Routine) row->Routine();
  if (!row->KeepsNumber) cpu_MonitorResetNumber();
  return true;
}

}  // namespace

void cpu_MonitorResetNumber() {
  cpu_MonitorParam1 = -1;
  cpu_MonitorHasParam1 = false;
  cpu_MonitorDigits = 0;
  cpu_MonitorStoreMode = false;
  cpu_MonitorCalcMode = false;
}

void cpu_MonitorPut(const std::vector<uint8_t>& bytes) {
  if (output.capped) return;
  cpu_MonitorOutput.insert(cpu_MonitorOutput.end(), bytes.begin(), bytes.end());
  if (cpu_MonitorOutput.size() < output.flush) return;
  if (output.sink) {
    output.sink(cpu_MonitorOutput);
    cpu_MonitorOutput.clear();
  } else if (cpu_MonitorOutput.size() >= output.limit) {
    // Nobody prints while we work: keep the first part and say where it stopped.
    output.capped = true;
    cpu_MonitorOutput.resize(output.limit);
    std::string m = cpu_MonitorCutMessage(output.limit);
    cpu_MonitorOutput.insert(cpu_MonitorOutput.end(), m.begin(), m.end());
    cpu_MonitorRequestStop();
  }
}

void cpu_MonitorPut(std::string_view text) {
  cpu_MonitorPut(std::vector<uint8_t>(text.begin(), text.end()));
}

void cpu_MonitorPutByte(uint8_t byte) { cpu_MonitorPut(std::vector<uint8_t>{byte}); }

namespace {

std::vector<uint8_t> error_line(std::string_view message) {
  const std::string line = "\r*** " + std::string(message) + "\a";
  return std::vector<uint8_t>(line.begin(), line.end());
}

}  // namespace

void cpu_MonitorError(std::string_view message) { cpu_MonitorPut(error_line(message)); }

std::string cpu_MonitorCutMessage(size_t limit) {
  return "\r*** Output cut after " + std::to_string(limit) + " bytes\a";
}

void cpu_MonitorClearOutput() {
  cpu_MonitorOutput.clear();
  output.capped = false;
}

void cpu_MonitorAdvanceAssembled(bool echo) {
  cpu_MonitorDisasmResult d =
      cpu_MonitorDisassemble(static_cast<int64_t>(cpu_Monitor_SetAdr), cpu_MonitorLineWidth());
  if (echo) {
    // Replace the typed line by its disassembly.
    cpu_MonitorPutByte(30);
    cpu_MonitorPutByte(26);
    cpu_MonitorPut(d.Line.Elements);
  }
  // The full address, as ":" keeps it: a 32-bit sum would send code above
  // 4 GB back to low memory.
  cpu_Monitor_SetAdr = static_cast<int64_t>((static_cast<uint64_t>(cpu_Monitor_SetAdr) + static_cast<uint64_t>(d.Length)) &
                                            static_cast<uint64_t>(mmu_topVM));
}

void cpu_MonitorSetSink(cpu_MonitorSinkRoutine sink) { output.sink = std::move(sink); }

void cpu_MonitorSetOutputSizes(size_t flush, size_t limit) {
  output.flush = std::min(flush, limit);
  output.limit = limit;
}

size_t cpu_MonitorOutputCap() { return output.limit; }

void cpu_MonitorWithoutSink(const std::function<void()>& work) {
  cpu_MonitorSinkRoutine sink = std::move(output.sink);
  output.sink = nullptr;
  work();
  output.sink = std::move(sink);
}

namespace {

// How many guest monitor lines are running inside each other; "Main
// Program" only (guest code runs on core 0's thread, which is that thread).
int guest_line_depth = 0;

}  // namespace

void cpu_MonitorGuestLine(int core, const Text& line) {
  // A guest line may run guest code that asks for a monitor line again
  // ("1000G" of the code at $1000); without a bound that recursion would end
  // in a host stack overflow instead of an answer.
  if (guest_line_depth >= cpu_MonitorGuestLineDepthLimit) {
    logline("cpu_MonitorGuestLine", "line not executed: monitor lines nested " +
                                        std::to_string(guest_line_depth) + " deep.");
    cpu_MonitorClearOutput();
    cpu_MonitorError("Error: monitor lines nested too deeply.");
    return;
  }
  struct Level {
    Level() { ++guest_line_depth; }
    ~Level() { --guest_line_depth; }
  } level;
  cpu_MonitorWithoutSink([&] { cpu_Monitor(core, line); });
}

void cpu_MonitorRequestStop() { stop_requested.store(true, std::memory_order_relaxed); }

bool cpu_MonitorStopRequested() {
  // A "Stop" chosen from the menu while a long command works arrives as a
  // menu event; serve the queue as the run loops do so it is not left waiting.
  if (cpu_MonitorTakeMenuEvent()) {
    if (cpu_MonitorMenuItem() == "Stop") stop_requested.store(true, std::memory_order_relaxed);
    cpu_MonitorServeMenu();
  }
  return stop_requested.load(std::memory_order_relaxed);
}

namespace {

// What every line starts from; the current and the store address, the
// assembler mode and the output sink carry over. A guest's line that starts
// while a Stop is pending and the guest's code has been stopped keeps the
// Stop: it was meant for the run that asked for the line, and dropping it
// would let that line start code again (a guest whose lines do so could not
// be stopped). A Stop that only cut a line's output is the line's own.
void start_line(int core) {
  const bool code_stopped = guest_line_depth > 0 && (cpu68_GetRegister(0, REG_SR) & SR_R) == 0;
  cpu_MonitorCore = core;
  cpu_MonitorParam2 = cpu_MonitorParam3 = -1;
  cpu_MonitorHasParam2 = cpu_MonitorHasParam3 = false;
  cpu_MonitorResetNumber();
  cpu_MonitorOperator = 0;
  cpu_MonitorClearOutput();
  if (!code_stopped) stop_requested.store(false, std::memory_order_relaxed);
}

void monitor_line(int core, const Text& line) {
  start_line(core);

  if (cpu_MonitorAsmMode) {
    assemble_line(line);
    return;
  }

  Text l = line;
  l.Elements.push_back(13);
  cpu_MonitorLineLength = static_cast<int>(l.Elements.size());
  for (uint8_t c : l.Elements) {
    cpu_MonitorChar = c;
    int digit = hexdigitvalue(c);
    if (digit >= 0) {
      cpu_MonitorParam1 = static_cast<int64_t>(
          (cpu_MonitorHasParam1 ? static_cast<uint64_t>(cpu_MonitorParam1) << 4 : 0) + unsigned(digit));
      cpu_MonitorHasParam1 = true;
      // Every digit, also those that no longer fit into the 64 bits of n.
      if (cpu_MonitorDigits == 0) cpu_MonitorDigitText.clear();
      cpu_MonitorDigitText.push_back(static_cast<char>(std::toupper(c)));
      ++cpu_MonitorDigits;
      continue;
    }
    Text upper = textupper(Text{{c}});
    if (upper.Elements.empty() || !execute(upper.Elements[0])) illegal_character(c);
    if (cpu_MonitorAsmMode) return;  // "!": the rest of the line is ignored
  }
}

}  // namespace

void cpu_Monitor(int core, const Text& line) {
  // A typed line must never end the program: a fault that slips through a
  // command becomes an error line, and the next line starts clean.
  try {
    monitor_line(core, line);
  } catch (const std::exception& e) {
    logline("cpu_Monitor", std::string("line not executed: ") + e.what());
    cpu_MonitorResetNumber();
    // Straight into the buffer: the sink may be what failed.
    const std::vector<uint8_t> bytes = error_line("Error: line not executed.");
    cpu_MonitorOutput.insert(cpu_MonitorOutput.end(), bytes.begin(), bytes.end());
  }
}

void cpu_MonitorReset() {
  start_line(0);
  stop_requested.store(false, std::memory_order_relaxed);
  cpu_MonitorAdr = 0;
  cpu68_AssemblerStateReset();
  cpu_MonitorLineLength = 0;
  cpu_MonitorChar = 0;
  output = {};
  cpu_MonitorSetDialogs({});
}
