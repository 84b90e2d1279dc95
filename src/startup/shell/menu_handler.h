// The program's menu handler: called on the program thread (by the monitor loop
// and the run loops) for each queued menu event, with t_CurrentMenuEvent set.
#pragma once

#include <functional>

#include "utilities/text.h"

// Acts on "Ablage" and "Ausführung" items by their titles.
void shell_MenuHandler();

// The printable instruction-set listing, with or without the execution
// statistics; the monitor's listings provide it.
void shell_SetInstructionListing(std::function<Text(bool statistics)> listing);
