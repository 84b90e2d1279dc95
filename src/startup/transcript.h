// Window text as host text: what the batch front end writes to standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Terminal bytes to UTF-8: 13 becomes a line end, 32..255 a character (the
// graphic symbols replaced by plain ones), other control bytes are left out.
std::string startup_TranscriptText(const std::vector<uint8_t>& bytes);

// Window 0's text screen: its lines with trailing blanks cut, each ended by "\n".
std::string startup_ScreenText();
