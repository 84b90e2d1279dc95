// The monitor lines that --monitor writes, typed at the prompt, store the
// bytes the source assembler wrote.
#include <sstream>
#include <string>

#include "monitor/monitor.h"
#include "sourceasm/sasm_output.h"
#include "sourceasm_fixture.h"

namespace {

TEST_F(SourceTest, MonitorLinesStoreTheSameBytes) {
  const sasm_Result r = run(
      " ORG 3000\nstart: LEA text,R1\n.next: MOVE.B (R1)+,R0\n BEQ .done\n BRA .next\n.done: RTS\n"
      "text: DC.B \"a text longer than sixteen bytes\",0\n ORG 3100\n NOP\n COP WriteText\n"
      " ORG 3200\n DC.X 123456789\n");
  ASSERT_TRUE(r.Ok) << messages(r);
  const std::string lines = sasm_MonitorText(r);
  // Clears the range first, so that the bytes compared at the end must come from the monitor
  // lines.
  wipe(r.Start, r.Image.size());
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // Lines starting with a semicolon are not typed in.
    if (!line.empty() && line[0] == ';') continue;
    cpu_Monitor(0, Text{{line.begin(), line.end()}});
    const std::string out(cpu_MonitorOutput.begin(), cpu_MonitorOutput.end());
    // Stops at the first line the monitor answers with ***.
    ASSERT_EQ(out.find("***"), std::string::npos) << line << ": " << out;
  }
  // The image runs over the gaps between the ORG sections too, so memory there has to match as
  // well.
  EXPECT_EQ(hexbytes(peek(r.Start, r.Image.size())), hexbytes(r.Image)) << lines;
}

}  // namespace
