// What both command-line front ends share: the program thread, Stop and signals.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cpu/cpu.h"
#include "monitor/monitor.h"
#include "startup/front_ends.h"
#include "startup/launch.h"
#include "startup/main_program.h"
#include "terminal/events.h"
#include "utilities/log.h"
#include "utilities/threads.h"

void startup_Stop() {
  // At once for the cores and the monitor; and as the menu item itself, so
  // that output being printed stops too and the program sees what the user chose.
  cpu68_StopAllCores();
  cpu_MonitorRequestStop();
  t_MenuEvent stop;
  stop.Kind = 3;
  stop.MenuTitle = "Ausführung";
  stop.ItemTitle = "Stop";
  stop.ItemKeyChar = ".";
  t_QueueMenuEvent(stop);
}

void startup_HandleSignals(void (*cleanup)()) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
  // Every thread started from here on inherits the mask, so only the waiter sees them.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, cleanup] {
    for (;;) {
      int s = 0;
      if (sigwait(&set, &s) != 0) continue;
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
  });
}

void startup_Exit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
