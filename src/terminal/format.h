// Number texts of the terminal's log lines.
#pragma once

#include <cstdint>
#include <string>

// Kilobytes as the user reads them: "." groups thousands, "," before at most
// two decimals, trailing zeros dropped (4000 bytes: "3,9"; 3072000: "3.000").
std::string t_KiloText(int64_t bytes);
