// What both command-line front ends share: the program thread, Stop and signals.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cpu/cpu.h"
#include "debugger/debugger.h"
#include "monitor/monitor.h"
#include "printer/printer.h"
#include "startup/front_ends.h"
#include "startup/launch.h"
#include "startup/main_program.h"
#include "events/events.h"
#include "terminal/update.h"
#include "utilities/log.h"
#include "utilities/threads.h"

void startup_Stop() {
  // As the menu item itself, so that output being printed stops too and the
  // program sees what the user chose; and at once for the cores and the
  // monitor. The item is queued first: whoever finds the run stopped finds
  // the item already there and can drop it, so that it cannot cut what is
  // printed after the run.
  t_MenuEvent stop;
  stop.Kind = 3;
  stop.MenuTitle = "Ausführung";
  stop.ItemTitle = "Stop";
  stop.ItemKeyChar = ".";
  t_QueueMenuEvent(stop);
  cpu_MonitorRequestStop();
  cpu68_StopAllCores();
}

std::string startup_LimitMessage(const startup_Options& options) {
  char text[160];
  switch (dbg_LimitReached()) {
    case dbg_Limit::None: return std::string();
    case dbg_Limit::Time:
      std::snprintf(text, sizeof text, "guest code ran past --timeout %g seconds and was stopped", options.Timeout);
      return text;
    case dbg_Limit::Instructions:
      std::snprintf(text, sizeof text, "guest code ran past --max-instructions %lld and was stopped",
                    options.MaxInstructions);
      return text;
  }
  return std::string();
}

namespace {

// Set before the handlers are installed and never changed afterwards.
void (*crash_cleanup)() = nullptr;

void on_crash(int s) {
  crash_cleanup();
  // SA_RESETHAND put the default action back: the process ends as it would have.
  raise(s);
}

}  // namespace

void startup_HandleSignals(void (*cleanup)(), void (*resized)()) {
  if (cleanup) {
    // A fault or an abort must not leave the user's terminal raw either.
    crash_cleanup = cleanup;
    struct sigaction action {};
    action.sa_handler = on_crash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(s, &action, nullptr);
  }
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
  if (resized) sigaddset(&set, SIGWINCH);
  // Every thread started from here on inherits the mask, so only the waiter sees them.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, cleanup, resized] {
    for (;;) {
      int s = 0;
      if (sigwait(&set, &s) != 0) continue;
      if (s == SIGWINCH) {
        resized();
        continue;
      }
      if (s == SIGINT) {
        logline("startup_HandleSignals", "Stop");
        startup_Stop();
        continue;
      }
      if (cleanup) cleanup();
      startup_Exit(128 + s);
    }
  }).detach();
}

void startup_StartSession(std::atomic<bool>& done) {
  startup_Launch([&done] {
    startup_MonitorSession();
    done.store(true, std::memory_order_release);
    done.notify_all();
    t_WakeDrawers();  // a front end asleep until the window changes
  });
}

void startup_Exit(int status) {
  p_WritePrinterFile();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
