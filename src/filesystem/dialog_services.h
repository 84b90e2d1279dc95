// The dialogs as services: for guest programs (answers in guest memory,
// FSErrorCode set) and for the monitor's R, W and Ctrl-W.
#pragma once

#include <cstdint>
#include <functional>

// The chosen file's name at answerAddress (a folder gives an empty name) and
// its folder as FSPrefix; false when cancelled.
bool FSOpenDialog(int64_t titleAddress, int64_t kindsAddress, int64_t answerAddress, int64_t top, int64_t rows);
bool FSSaveDialog(int64_t titleAddress, int64_t promptAddress, int64_t nameAddress, int64_t answerAddress,
                  int64_t top, int64_t rows);
// The typed text at answerAddress; false when it is empty. FSPrefix stays.
bool FSFileDialog(int64_t promptAddress, int64_t textAddress, int64_t answerAddress, int64_t top);

// Gives the monitor its dialogs; inputEnded tells a waiting dialog that no key
// can come any more (the end of a script), which cancels it.
void f_InstallDialogs(std::function<bool()> inputEnded);
