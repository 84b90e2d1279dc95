// Where the guest's standard output (slot 3) goes. Each front end installs
// its routine at start: the desktop writes to standard output and mirrors the
// text in the system console window, the batch front end writes it to standard
// output between the lines of its transcript, and the terminal front end,
// whose screen is the monitor window, hands it to the log. Until one is
// installed the text goes to standard output.
#pragma once

#include <atomic>
#include <cstdio>
#include <string_view>

// Receives UTF-8 text; "\n" ends a line.
using host_StandardOutputRoutine = void (*)(std::string_view text);

namespace host_detail {
inline void write_stdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
inline std::atomic<host_StandardOutputRoutine> standard_output{write_stdout};
}  // namespace host_detail

// nullptr puts back plain standard output.
inline void host_SetStandardOutput(host_StandardOutputRoutine routine) {
  host_detail::standard_output.store(routine ? routine : host_detail::write_stdout, std::memory_order_relaxed);
}
inline void host_WriteStandardOutput(std::string_view text) {
  host_detail::standard_output.load(std::memory_order_relaxed)(text);
}
