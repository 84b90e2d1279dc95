// The processor's run, call, step and trace as the monitor sees them: each
// says whether this build has it, so the commands can tell the user.
#pragma once

#include <cstdint>
#include <optional>

// Runs core n until its running flag clears; the instruction count.
std::optional<int64_t> cpu_MonitorRunCoreN(int core);
// Calls core 0 at its PC until the subroutine returns; the instruction count.
std::optional<int64_t> cpu_MonitorCallCore0();
std::optional<int64_t> cpu_MonitorTraceCore0();
// One instruction on core 0; false when stepping is not built.
bool cpu_MonitorStepCore0();
