// qv64 --dap and --dap-port: the adapter serves the client; start-up gives it
// the machine, the channel and the run limits.
#include <cstdio>

#include "cpu/cpu.h"
#include "dap/dap.h"
#include "dap/listen.h"
#include "debugger/debugger.h"
#include "filesystem/library.h"
#include "host/factory/factory.h"
#include "monitor/monitor.h"
#include "startup/front_ends.h"
#include "startup/launch.h"
#include "startup/main_program.h"
#include "startup/resource_lookup.h"
#include "startup/transcript.h"
#include "utilities/log.h"

namespace {

// A limit stops guest code as Stop does, without the menu item: the adapter
// reads no menu events, so one queued would only cut later output.
void stop_for_limit() {
  cpu_MonitorRequestStop();
  cpu68_StopAllCores();
}

}  // namespace

int startup_RunDap(const startup_Options& options, const std::string& executable) {
  startup_HandleSignals(nullptr);
  dap_Channel channel;
  if (options.DapPort >= 0) {
    dap_Listener listener = dap_Listen(options.DapPort);
    if (listener.Fd < 0) {
      std::fprintf(stderr, "qv64: %s\n", listener.Error.c_str());
      return 2;
    }
    // The line a client waits for: the port is open, and which one it is.
    std::fprintf(stderr, "qv64: debug adapter listening on 127.0.0.1:%d\n", listener.Port);
    std::fflush(stderr);
    logline("startup_RunDap", "listening on 127.0.0.1:" + std::to_string(listener.Port));
    std::string why;
    int client = dap_Accept(listener, why);
    if (client < 0) {
      std::fprintf(stderr, "qv64: %s\n", why.c_str());
      return 2;
    }
    logline("startup_RunDap", "client connected");
    channel = {client, client, true};
  }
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
  // The limits count from the launch: the client may take its time before it.
  machine.Launched = [options] {
    if (options.MaxInstructions > 0) dbg_SetInstructionLimit(options.MaxInstructions, stop_for_limit);
    if (options.Timeout > 0) dbg_SetTimeLimit(options.Timeout, stop_for_limit);
  };
  machine.LimitReached = [options] { return startup_LimitMessage(options); };
  int status = dap_Run(machine, channel);
  std::string limit = startup_LimitMessage(options);
  if (limit.empty()) return status;
  std::fprintf(stderr, "qv64: %s\n", limit.c_str());
  return startup_LimitStatus;
}
