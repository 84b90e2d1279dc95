#include "startup/launch.h"

#include "startup/shell/menu_actions.h"
#include "startup/shell/menus.h"
#include "utilities/log.h"
#include "utilities/qvtools.h"
#include "utilities/threads.h"

bool startup_Launch(std::function<void()> program) {
  initqvtools();
  // The menu-action table and the menus exist before the program can ask for them.
  shell_InitMenuActions();
  shell_SetupMenus();
  logline("Program", "Start.");
  if (!program) return false;
  startprocess(std::move(program), startup_ProgramStackSize);
  return true;
}
