// Menu selections: the table of actions the host carries out at once, and the
// handler that turns every selection into a queued t_MenuEvent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/inbound.h"

struct t_MenuAction {
  int64_t Tag = 0;
  int64_t Action = 0;
  std::string Title, Note, FileName, FileTypes, FilePath;
};

// Tags and actions 200..231, then 110..114 (main thread; panel actions write
// their entries back).
std::vector<t_MenuAction>& shell_MenuActions();
void shell_InitMenuActions();

// A copy of the first entry with the tag, and replacing it; for the program,
// whose thread must not touch the table while the main thread uses it.
bool shell_GetMenuAction(int64_t tag, t_MenuAction& entry);
bool shell_SetMenuAction(const t_MenuAction& entry);

// Carries out one action; false when the action is not one the host knows.
bool shell_DoMenuAction(t_MenuAction& entry);

// The program's hooks: the window action (beeps until replaced) and the
// termination hook (nothing until replaced).
void shell_SetWindowHook(std::function<void()> hook);
void shell_SetTerminationHook(std::function<void()> hook);

// Milliseconds of the host's absolute time.
int64_t shell_Milliseconds();

// Table, hooks and menus back to their start (tests).
void shell_ResetMenuActions();
