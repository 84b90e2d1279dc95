// How window 0 fits into the terminal the front end draws it in.
#pragma once

#include <cstdint>
#include <string>

struct startup_TerminalFit {
  int64_t FirstLine = 1;  // the window's first line shown on the terminal's first row
  int64_t Lines = 0;      // window lines shown
  int64_t Columns = 0;    // window columns shown from the left
  std::string Notice;     // for the terminal's last row when the window does not fit; empty when it does
};

// A terminal smaller than the window shows what fits, with the cursor's line
// always among the lines shown, and a notice of the size needed on its last row.
startup_TerminalFit startup_FitWindow(int64_t width, int64_t height, int64_t cursorLine, int64_t columns, int64_t rows);
