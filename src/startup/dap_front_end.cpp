// qv64 --dap and --dap-port: the adapter serves the client; start-up gives it
// the machine, the channel and the run limits.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "cpu/cpu.h"
#include "dap/dap.h"
#include "dap/debugging.h"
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

// Beside the desktop, the desktop starts the program thread; it waits here
// for what the adapter's first launch hands it.
std::mutex handoff_lock;
std::condition_variable handoff_ready;
std::function<void()> handoff;

void hand_over(std::function<void()> body) {
  {
    std::lock_guard hold(handoff_lock);
    handoff = std::move(body);
  }
  handoff_ready.notify_all();
}

void desktop_program() {
  std::function<void()> body;
  {
    std::unique_lock hold(handoff_lock);
    handoff_ready.wait(hold, [] { return bool(handoff); });
    body = std::move(handoff);
  }
  body();
}

// The port open, its number on standard error; the listener, or the status
// to end with.
dap_Listener listen_on(int port) {
  dap_Listener listener = dap_Listen(port);
  if (listener.Fd < 0) {
    std::fprintf(stderr, "qv64: %s\n", listener.Error.c_str());
    return listener;
  }
  // The line a client waits for: the port is open, and which one it is.
  std::fprintf(stderr, "qv64: debug adapter listening on 127.0.0.1:%d\n", listener.Port);
  std::fflush(stderr);
  logline("startup_RunDap", "Listening on 127.0.0.1:" + std::to_string(listener.Port));
  return listener;
}

// Waits for the client; its channel, or nullopt after saying why not.
std::optional<dap_Channel> accept_client(dap_Listener& listener) {
  std::string why;
  int client = dap_Accept(listener, why);
  if (client < 0) {
    std::fprintf(stderr, "qv64: %s\n", why.c_str());
    return std::nullopt;
  }
  logline("startup_RunDap", "Client connected");
  return dap_Channel{client, client, true};
}

}  // namespace

int startup_RunDap(const startup_Options& options, const std::string& executable, bool desktop, int argc,
                   char** argv) {
  startup_HandleSignals(nullptr);
  std::optional<dap_Listener> listener;
  if (options.DapPort >= 0) {
    listener = listen_on(options.DapPort);
    if (listener->Fd < 0) return 2;
  }
  // Beside the desktop, the desktop's folders are the machine's: a launch
  // may name the library folder, but not other resources.
  startup_ResourceChoice desktop_resources;
  if (desktop) {
    desktop_resources = startup_FindResources(options.Resources, executable);
    if (!desktop_resources.Error.empty()) {
      std::fprintf(stderr, "qv64: %s\n", desktop_resources.Error.c_str());
      return 2;
    }
  }
  dap_Machine machine;
  machine.Start = [options, executable, desktop, desktop_resources](
                      const std::string& resourcesNamed, const std::string& libraryNamed, std::function<void()> body) {
    startup_ResourceChoice resources =
        startup_FindResources(resourcesNamed.empty() ? options.Resources : resourcesNamed, executable);
    if (!resources.Error.empty()) return resources.Error;
    if (desktop && resources.Folder != desktop_resources.Folder)
      return "beside the desktop the resources are the desktop's, in \u201E" + desktop_resources.Folder + "\u201C";
    startup_ResourceChoice library = startup_FindLibrary(libraryNamed.empty() ? options.Library : libraryNamed);
    if (!library.Error.empty()) return library.Error;
    f_SetLibraryFolder(library.Folder);
    if (resources.Folder.empty()) logline("startup_RunDap", "No resource folder found: no ROM image and no fonts");
    if (desktop) {
      hand_over(std::move(body));
    } else {
      host_InstallHeadless({nullptr, resources.Folder, executable, {}});
      startup_Launch(std::move(body));
    }
    return std::string();
  };
  machine.StartMachine = [](std::function<void(const std::vector<uint8_t>&)> transcript) {
    startup_SetTranscript(std::move(transcript));
    startup_StartMachine();
  };
  machine.Text = startup_TranscriptText;
  machine.IsQuitLine = startup_IsQuitLine;
  dap_InstallDebugger();
  // The limits count from the launch: the client may take its time before it.
  machine.Launched = [options] {
    if (options.MaxInstructions > 0) dbg_SetInstructionLimit(options.MaxInstructions, stop_for_limit);
    if (options.Timeout > 0) dbg_SetTimeLimit(options.Timeout, stop_for_limit);
  };
  machine.LimitReached = [options] { return startup_LimitMessage(options); };
  machine.LimitStatus = startup_LimitStatus;
  // The session's end is the process's: the client's disconnect ends qv64.
  auto serve = [options, machine](dap_Channel channel) {
    int status = dap_Run(machine, channel);
    std::string limit = startup_LimitMessage(options);
    if (limit.empty()) return status;
    std::fprintf(stderr, "qv64: %s\n", limit.c_str());
    return startup_LimitStatus;
  };
  if (!desktop) {
    dap_Channel channel;
    if (listener) {
      std::optional<dap_Channel> client = accept_client(*listener);
      if (!client) return 2;
      channel = *client;
    }
    return serve(channel);
  }
  // The desktop keeps the main thread; the client is served beside it.
  std::thread([listener, serve]() mutable {
    std::optional<dap_Channel> client = accept_client(*listener);
    startup_Exit(client ? serve(*client) : 2);
  }).detach();
  return host_RunDesktop(argc, argv, {desktop_program, desktop_resources.Folder, executable, options.Documents});
}
