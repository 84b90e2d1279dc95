// mkrom: builds the ROM image from monitor command lines with our own
// monitor and assembler, and writes it as a BinHex-style object file.
//
//   mkrom SOURCE OUTPUT [FIRST LAST]
//
// Every line of SOURCE is given to the monitor as if typed at the prompt
// (lines beginning with ";" are comments; COP commands may be named). Any "***" message stops the build.
// FIRST..LAST (hex, default F000..FFFF) is the range written.
#include <cstdio>
#include <fstream>
#include <string>

#include "coprocessor/commands.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "monitor/program_files.h"
#include "utilities/hex.h"
#include "utilities/log.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: mkrom SOURCE OUTPUT [FIRST LAST]\n");
    return 2;
  }
  int64_t first = argc == 5 ? hexvalue(argv[3]) : 0xF000;
  int64_t last = argc == 5 ? hexvalue(argv[4]) : 0xFFFF;
  std::ifstream source(argv[1]);
  if (!source) {
    std::fprintf(stderr, "mkrom: cannot read %s\n", argv[1]);
    return 1;
  }
  log_silence();
  mmu_Init(6, 16);
  cpu68_NameCoprocessorCommands();  // COP lines may name their command
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == ';') continue;
    cpu_Monitor(0, Text{{line.begin(), line.end()}});
    std::string out(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end());
    size_t error = out.find("***");
    if (error != std::string::npos) {
      std::string message = out.substr(error);
      while (!message.empty() && message.back() == '\a') message.pop_back();
      std::fprintf(stderr, "%s:%d: %s\n  %s\n", argv[1], number, message.c_str(), line.c_str());
      return 1;
    }
  }
  if (cpu_MonitorAsmMode) cpu_Monitor(0, Text{});
  if (cpu_SaveBinHex(argv[2], first, last - first + 1, "68QV64", 6).empty()) {
    std::fprintf(stderr, "mkrom: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
