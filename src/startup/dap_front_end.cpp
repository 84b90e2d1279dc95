// qv64 --dap: the adapter serves the client; start-up gives it the machine.
#include "dap/dap.h"
#include "dap/debugging.h"
#include "filesystem/library.h"
#include "host/factory/factory.h"
#include "startup/front_ends.h"
#include "startup/launch.h"
#include "startup/main_program.h"
#include "startup/resource_lookup.h"
#include "startup/transcript.h"
#include "utilities/log.h"

int startup_RunDap(const startup_Options& options, const std::string& executable) {
  startup_HandleSignals(nullptr);
  dap_Machine machine;
  machine.Start = [options, executable](const std::string& resourcesNamed, const std::string& libraryNamed,
                                        std::function<void()> body) {
    startup_ResourceChoice resources =
        startup_FindResources(resourcesNamed.empty() ? options.Resources : resourcesNamed, executable);
    if (!resources.Error.empty()) return resources.Error;
    startup_ResourceChoice library = startup_FindLibrary(libraryNamed.empty() ? options.Library : libraryNamed);
    if (!library.Error.empty()) return library.Error;
    f_SetLibraryFolder(library.Folder);
    if (resources.Folder.empty()) logline("startup_RunDap", "No resource folder found: no ROM image and no fonts");
    host_InstallHeadless({nullptr, resources.Folder, executable, {}});
    startup_Launch(std::move(body));
    return std::string();
  };
  machine.StartMachine = [](std::function<void(const std::vector<uint8_t>&)> transcript) {
    startup_SetTranscript(std::move(transcript));
    startup_StartMachine();
  };
  machine.Text = startup_TranscriptText;
  machine.IsQuitLine = startup_IsQuitLine;
  dap_InstallDebugger();
  return dap_Run(machine);
}
