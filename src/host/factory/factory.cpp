/*
 * Passes start-up's host choice on to the Qt desktop or to a headless host, which is static
 * because the installed slot keeps only a pointer to it.
 */
#include "host/factory/factory.h"

#include "host/headless/headless.h"
#include "host/qt/desktop.h"

bool host_DesktopPresent() { return qt_DisplayPresent(); }

int host_RunDesktop(int argc, char** argv, const host_Choice& choice) {
  return qt_RunDesktop(argc, argv, {choice.Program, choice.ResourceFolder, choice.ApplicationPath, choice.Documents});
}

void host_InstallHeadless(const host_Choice& choice) {
  static HeadlessHost host;
  host.SetResourceFolder(choice.ResourceFolder);
  host.SetApplicationPath(choice.ApplicationPath);
  host_Install(&host);
}
