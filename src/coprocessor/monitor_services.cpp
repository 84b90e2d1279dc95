// Commands 0..6: guest code uses the monitor and exchanges text with it
// through cpu_MonitorOutput.
#include <string>

#include "assembler/assembler.h"
#include "assembler/assembler_state.h"
#include "coprocessor/commands.h"
#include "coprocessor/parameters.h"
#include "coprocessor/services.h"
#include "cpu/registers.h"
#include "memory/mmu.h"
#include "monitor/links.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"
#include "utilities/log.h"
#include "utilities/text.h"
#include "utilities/textops.h"

namespace {

int64_t reg(int core, int index) { return cpu68_GetRegister(core, index); }
void set_reg(int core, int index, int64_t value) { cpu68_SetRegister(core, index, value); }

// 0: one monitor line; its output stays in the buffer for ReadText.
int64_t monitor_line(int core) {
  const Text line = cop_ReadLine();
  logline("cpu68_COP_1A", "Monitor Zeile = '" + latin1tostring(line) + "'");
  cpu_MonitorGuestLine(core, line);
  return 0;
}

// 1: the first byte of the buffer; V tells an empty buffer.
int64_t read_text(int core) {
  int64_t c = 0;
  if (cpu_MonitorOutput.empty()) {
    cop_SetFlags(core, 0, SR_V);
  } else {
    c = cpu_MonitorOutput.front();
    cpu_MonitorOutput.erase(cpu_MonitorOutput.begin());
    cop_SetFlags(core, SR_V, 0);
  }
  set_reg(core, REG_R0, c);
  return c;
}

// 2: one byte into the buffer, capped as any monitor output.
int64_t write_text(int core) {
  cpu_MonitorPutByte(static_cast<uint8_t>(reg(core, REG_R0) & 0xFF));
  return 0;
}

// 3: the dump of R0..R1. A range too long for the buffer is cut after its
// last whole row; R0 then names the first address not dumped, so the guest
// can go on from there.
int64_t hex_dump(int core) {
  const int64_t first = reg(core, REG_R0), last = reg(core, REG_R0 + 1);
  cpu_MonitorClearOutput();
  if (last < first) {
    set_reg(core, REG_R0, last + 1);
    return 0;
  }
  cpu_MonitorDumpResult d = cpu_MonitorDump(first, last, 6);
  cpu_MonitorOutput = std::move(d.Bytes);
  set_reg(core, REG_R0, d.Next);
  return 0;
}

// 4: one disassembled line; R0 moves past the instruction, R1 its length.
int64_t disassemble(int core) {
  const int64_t address = reg(core, REG_R0);
  cpu_MonitorDisasmResult d = cpu_MonitorDisassemble(address, cpu_MonitorLineWidth());
  cpu_MonitorClearOutput();
  cpu_MonitorOutput = d.Line.Elements;
  set_reg(core, REG_R0, address + d.Length);
  set_reg(core, REG_R0 + 1, d.Length);
  return d.Length;
}

// Whether a line (without blanks) names an instruction after its optional
// "address:" prefix; a bare prefix only moves the address (or ends the mode).
bool names_instruction(const Text& line) {
  const auto& e = line.Elements;
  for (size_t k = 0; k < e.size(); ++k)
    if (e[k] == ':') return k + 1 < e.size();
  return !e.empty();
}

// 5: assembles the line at $200 at R0. Blanks are removed first; R0 is the
// address after the written instruction in every mode, and V is set when the
// assembler refused the line (its message is in the buffer).
int64_t assemble(int core) {
  Text line;
  for (uint8_t b : cop_ReadLine().Elements)
    if (b != ' ') line.Elements.push_back(b);
  line = textupper(line);
  if (line.Elements.empty()) return 0;
  cop_SetFlags(core, SR_V, 0);
  cpu_Monitor_SetAdr = reg(core, REG_R0);
  const bool mode = cpu_MonitorAsmMode.load();
  cpu_MonitorClearOutput();
  const Text message = cpu68_Assemble(line);
  if (!message.Elements.empty()) {
    cpu_MonitorOutput = message.Elements;
    cop_SetFlags(core, 0, SR_V);
  } else if (names_instruction(line)) {
    cpu_MonitorAdvanceAssembled(mode);
  }
  set_reg(core, REG_R0, cpu_Monitor_SetAdr);
  return 0;
}

// 6: the register display with the value at $10 shown as PC; the real PC stays.
int64_t register_info(int core) {
  const int64_t pc = reg(core, REG_PC);
  set_reg(core, REG_PC, static_cast<int64_t>(mmu_GetExtended(0x10, true).Value));
  Text display = cpu_RegisterDisplay(core);
  set_reg(core, REG_PC, pc);
  cpu_MonitorClearOutput();
  cpu_MonitorOutput = display.Elements;
  // One log line: the display's line ends become " / ", its inverse marks go.
  Text logged;
  for (uint8_t b : display.Elements) {
    if (b == 13) {
      for (uint8_t c : {' ', '/', ' '}) logged.Elements.push_back(c);
    } else if (b >= 32) {
      logged.Elements.push_back(b);
    }
  }
  logline("cpu68_Coprocessor", "RegInfo " + latin1tostring(logged));
  return 0;
}

constexpr cop_Command kRows[] = {
    {0x00, "Monitor", monitor_line, nullptr,
     "the line at $200 (up to a carriage return, at most 256 bytes)", "runs the line as a monitor command line; its output stays in the monitor's output buffer", "-"},
    {0x01, "ReadText", read_text, cop_FlagsCharacter,
     "-", "takes the next byte of the monitor's output buffer", "R0; character pattern, V set when the buffer was empty (R0 = 0)"},
    {0x02, "WriteText", write_text, nullptr,
     "R0", "appends the low byte to the monitor's output buffer, which the monitor window shows when the program has run", "-"},
    {0x03, "HexDump", hex_dump, nullptr,
     "R0 first, R1 last address", "puts the dump of the range (the monitor's dump rows) into the output buffer", "R0 = R1 + 1"},
    {0x04, "DisAsm", disassemble, cop_FlagsLength,
     "R0 address", "puts the disassembly line of one instruction into the output buffer", "R0 = next address, R1 = length"},
    {0x05, "Assemble", assemble, nullptr,
     "the line at $200, R0 address", "assembles the line (blanks removed) at R0; an error message goes to the output buffer", "R0 = the address after the instruction"},
    {0x06, "RegInfo", register_info, nullptr,
     "the value at $10", "puts the register display into the output buffer, showing the value at $10 as PC", "-"},
};

}  // namespace

std::span<const cop_Command> cop_MonitorCommands() { return kRows; }
