// Monitor lines typed at the ":" prompt, separated by carriage returns. The
// commands that run guest code without end (Ctrl-G, "G") are left to the
// guest-code target: here they become blanks. Long moves, searches and dumps
// are cut after 10 ms or fuzz_OutputBudget bytes, as the user's Stop would.
// The instruction-set listing ("$") reads nothing but the opcode map and takes
// milliseconds: it runs once an input, a second "$" becomes a blank.
#include <utility>

#include "fuzz_machine.h"
#include "monitor/monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_FreshMachine();
  Text line;
  bool listed = false;
  auto flush = [&line] {
    fuzz_Arm(2);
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
    if (c == '$' && std::exchange(listed, true)) c = ' ';
    line.Elements.push_back(c);
  }
  flush();
  return 0;
}
