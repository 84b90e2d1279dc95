// Monitor lines typed at the ":" prompt, separated by carriage returns. The
// commands that run guest code without end (Ctrl-G, "G") are left to the
// guest-code target: here they become blanks. Long moves, searches and dumps
// are cut after 50 ms or fuzz_OutputBudget bytes, as the user's Stop would.
#include "fuzz_machine.h"
#include "monitor/monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_FreshMachine();
  Text line;
  auto flush = [&line] {
    fuzz_Arm(50);
    cpu_Monitor(0, line);
    fuzz_Disarm();
    line.Elements.clear();
  };
  for (size_t k = 0; k < size; ++k) {
    uint8_t c = data[k];
    if (c == 13 || c == 10) {
      flush();
      continue;
    }
    if (c == 7 || c == 'G' || c == 'g') c = ' ';
    line.Elements.push_back(c);
  }
  flush();
  return 0;
}
