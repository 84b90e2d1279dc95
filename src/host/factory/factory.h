// The hosts this build has, for start-up to pick from: the desktop when a
// display can be reached, the headless host otherwise.
#pragma once

#include <string>
#include <vector>

struct host_Choice {
  void (*Program)() = nullptr;         // the program thread's routine (desktop)
  std::string ResourceFolder;          // "" lets the host find it
  std::string ApplicationPath;         // "" takes the running executable's
  std::vector<std::string> Documents;  // opened as file events once the program runs (desktop)
};

// Whether a desktop can be reached (an X11 or Wayland display, or a Qt platform named).
bool host_DesktopPresent();

// The desktop host until the user quits; argc and argv go to the toolkit.
// Never returns: the program's threads run for the life of the process.
int host_RunDesktop(int argc, char** argv, const host_Choice& choice);

// Installs the host without a display for the command-line front ends.
void host_InstallHeadless(const host_Choice& choice);
