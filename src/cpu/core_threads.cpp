#include "cpu/core_threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "cpu/cpu.h"
#include "cpu/step_trace.h"
#include "memory/mmu.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/threads.h"

namespace {

constexpr int64_t kStopBits = SR_R | static_cast<int64_t>(uint64_t{1} << 63);
constexpr auto kPoll = std::chrono::milliseconds(1);
// An idle core thread sleeps until it is woken; the limit only bounds the
// cost of a start that did not go through cpu68_WakeCoreThreads.
constexpr auto kIdleLimit = std::chrono::milliseconds(100);

std::mutex idle_lock;
// Never destroyed: detached threads may still wait on it as the process ends.
std::condition_variable& idle_wake = *new std::condition_variable;

const char* const kThreadNames[CPU68_CORES] = {"", "cpu68_Core01", "cpu68_Core02", "cpu68_Core03"};

// Claimed by the thread that executes the core; acquire and release, so
// that what one executor wrote (guest memory included) is seen by the next.
std::atomic<bool> executing[CPU68_CORES];
// Whether a thread serves core n; the start routine and a thread that is
// about to end agree on it so that exactly one thread serves each core.
std::atomic<bool> serving[CPU68_CORES];
// Instructions a core thread executed, for a monitor run that waited on it.
std::atomic<int64_t> executed[CPU68_CORES];

bool claim(int core) {
  bool expected = false;
  return executing[core].compare_exchange_strong(expected, true, std::memory_order_acquire,
                                                 std::memory_order_relaxed);
}
void release(int core) {
  executing[core].store(false, std::memory_order_release);
  cpu68_WakeCoreThreads();
}

bool running(int core) { return (cpu68_Load(core, REG_SR) & SR_R) != 0; }
void clear_running(int core) {
  cpu68_RegisterFile[core][REG_SR].fetch_and(~kStopBits, std::memory_order_relaxed);
}

bool alive() { return cpu68_CoresAlive.load(); }

std::string core_name(int64_t core) { return "_Core0" + std::to_string(core); }

// The reduced run loop of a core thread: no statistics, no events.
void execute_while_running(int core) {
  cpu68_Handler* const table = cpu68_HandlerTable[core];
  auto& count = executed[core];
  do {
    int64_t pc = cpu68_Load(core, REG_PC);
    cpu68_Store(core, REG_INSTRUCTION, pc);
    int64_t word = mmu_GetWord(pc, (cpu68_Load(core, REG_SR) & SR_S) != 0);
    cpu68_Store(core, REG_OPERAND, word & 0xFF);
    cpu68_Store(core, REG_PC, pc + 2);
    if (word >= 0) {
      table[word >> 8]();
    } else {
      cpu68_Exception(CPU68_ILLEGAL_INSTRUCTION, core);
    }
    count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  } while (running(core));
}

// True when this thread should end: the cores are shut down, or a thread
// started meanwhile has taken the core over.
bool should_end(int core) {
  if (alive()) return false;
  serving[core].store(false);
  if (!alive()) return true;
  // Start-up came back while we were leaving: serve on, unless a new
  // thread already does.
  return serving[core].exchange(true);
}

void core_thread(int core) {
  setthreadname(kThreadNames[core]);
  if (!alive() || serving[core].exchange(true)) return;
  const std::string routine = kThreadNames[core];
  for (;;) {
    if (running(core) && claim(core)) {
      logline(routine, "Core started");
      cpu68_Store(core, REG_LEVEL, 1);
      cpu68_Store(core, REG_EXCEPTION, 0);
      execute_while_running(core);
      // Logged before the release, so that whoever waits for the core sees
      // this line ahead of its own.
      logline(routine, "Core stopped on Running-Flag cleared");
      release(core);
    } else {
      // Idle, or the monitor runs the core on its own thread just now.
      std::unique_lock guard(idle_lock);
      idle_wake.wait_for(guard, kIdleLimit, [core] {
        return !alive() || (running(core) && !executing[core].load(std::memory_order_relaxed));
      });
    }
    if (should_end(core)) return;
  }
}

}  // namespace

void cpu68_Core01() { core_thread(1); }
void cpu68_Core02() { core_thread(2); }
void cpu68_Core03() { core_thread(3); }

void cpu68_StartCoreThreads() {
  logline("cpu65_Init", "Starting core processes");
  cpu68_CoresAlive.store(true);
  // A thread from an earlier start that still serves its core lets the new
  // one end at once.
  startbackground(cpu68_Core01);
  startbackground(cpu68_Core02);
  startbackground(cpu68_Core03);
}

void cpu68_Shutdown() {
  logline("cpu68_Shutdown", "Shutting down core processes");
  cpu68_CoresAlive.store(false);
  clear_running(0);
  cpu68_WakeCoreThreads();
}

void cpu68_WakeCoreThreads() {
  { std::lock_guard guard(idle_lock); }
  idle_wake.notify_all();
}

int cpu68_CoreThreadCount() {
  int n = 0;
  for (int core = 1; core < CPU68_CORES; ++core) n += serving[core].load() ? 1 : 0;
  return n;
}

bool cpu68_CoreExecuting(int core) {
  return core >= 0 && core < CPU68_CORES && executing[core].load(std::memory_order_acquire);
}

void cpu68_CORERUN(int64_t core, int64_t address) {
  if (core < 0 || core >= CPU68_CORES) return;
  const int c = static_cast<int>(core);
  const int64_t sr = cpu68_GetRegister(c, REG_SR);
  if (sr & SR_R) {
    logline("cpu68_CORERUN", "Suspending " + core_name(c));
    clear_running(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The PC must not be replaced under a thread that is still inside an
    // instruction (an exception of that instruction would overwrite it), so
    // wait for it to leave its loop; the core's own writes may bring R back
    // while it finishes, hence the repeated clear.
    for (int waited = 0; c != 0 && cpu68_CoreExecuting(c) && waited < 1000; ++waited) {
      clear_running(c);
      std::this_thread::sleep_for(kPoll);
    }
  }
  cpu68_SetRegister(c, REG_PC, address);
  cpu68_SetRegister(c, REG_SR, sr | SR_R);
  logline("cpu68_CORERUN", "Starting " + core_name(c) + " with address $" + hexstring16(address));
}

void cpu68_CORESTOP(int64_t core) {
  if (core < 0 || core >= CPU68_CORES) return;
  if (cpu68_GetRegister(core, REG_SR) & SR_R) {
    logline("cpu68_CORESTOP", "Stopping " + core_name(core));
    clear_running(static_cast<int>(core));
  } else {
    logline("cpu68_CORESTOP", core_name(core) + " is not running");
  }
}

void cpu68_CORECONT(int64_t core) {
  if (core < 0 || core >= CPU68_CORES) return;
  if (cpu68_GetRegister(core, REG_SR) & SR_R) {
    logline("cpu68_CORECONT", core_name(core) + " is already running");
  } else {
    logline("cpu68_CORECONT", "Starting " + core_name(core));
    cpu68_RegisterFile[core][REG_SR].fetch_or(SR_R, std::memory_order_relaxed);
    cpu68_WakeCoreThreads();
  }
}

int64_t cpu68_RunCore(int64_t core) {
  if (core < 0 || core >= CPU68_CORES) return -1;
  // Core 0 has no thread of its own: it only ever runs on the program thread.
  if (core == 0) return cpu68_Run(0);
  const int c = static_cast<int>(core);
  if (claim(c)) {
    int64_t count = cpu68_Run(c);
    release(c);
    return count;
  }
  // The core's thread is executing it: let it run there and wait until it
  // stops, keeping the menu (and so "Stop") served meanwhile.
  const int64_t before = executed[c].load(std::memory_order_relaxed);
  while (cpu68_CoreExecuting(c)) {
    cpu68_ServeEvents();
    std::this_thread::sleep_for(kPoll);
  }
  return executed[c].load(std::memory_order_relaxed) - before;
}
