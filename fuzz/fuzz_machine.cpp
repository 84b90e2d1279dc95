#include "fuzz_machine.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "coprocessor/commands.h"
#include "cpu/coprocessor_names.h"
#include "cpu/cpu.h"
#include "filesystem/file_table.h"
#include "filesystem/guest_strings.h"
#include "host/headless/headless.h"
#include "host/standard_output.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "monitor/run_commands.h"
#include "printer/printer.h"
#include "events/events.h"
#include "utilities/log.h"

namespace {

using Clock = std::chrono::steady_clock;

// 0 when disarmed, else the deadline in steady-clock nanoseconds.
std::atomic<int64_t> deadline{0};

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void watchdog() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    int64_t d = deadline.load(std::memory_order_relaxed);
    if (d != 0 && now_ns() > d) {
      cpu68_StopAllCores();
      cpu_MonitorRequestStop();
    }
  }
}

HeadlessHost& headless() {
  static HeadlessHost host;
  return host;
}

// FSSetPrefix as the guest sees it, without leaving the sandbox.
int64_t set_prefix_in_sandbox(int) {
  f_GetGuestString(f_GetPointer(0));
  f_SetError(0);
  return 1;
}

// FSBinSave may write a program file of up to 4 GB (as BinHex text, three
// times that): a guest's right, but no input should take minutes. The range
// is cut to 64 KB before the real service runs.
cop_Service bin_save = nullptr;
int64_t bin_save_capped(int core) {
  const uint64_t start = static_cast<uint64_t>(f_GetPointer(8)), end = static_cast<uint64_t>(f_GetPointer(16));
  if (end >= start && end - start > 0xFFFF) mmu_SetExtended(16, start + 0xFFFF, true);
  return bin_save(core);
}

// Changes to the sandbox reported since the last fill: a watch on the folder
// and on "sub" sees every file made, written, renamed, removed or locked
// there. Whatever an input makes deeper down lies in a folder whose making
// was reported, and goes with it. Most inputs change nothing, and refilling
// (a dozen system calls that write to the disk) would cost more than they do.
int sandbox_watch = -1;

bool sandbox_changed() {
  if (sandbox_watch < 0) return true;
  alignas(inotify_event) char events[4096];
  bool changed = false;
  while (read(sandbox_watch, events, sizeof events) > 0) changed = true;
  return changed;
}

void watch_sandbox() {
  namespace fs = std::filesystem;
  if (sandbox_watch < 0) sandbox_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (sandbox_watch < 0) return;  // no watches: every input refills
  constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
  const fs::path dir = fuzz_Sandbox();
  if (inotify_add_watch(sandbox_watch, dir.c_str(), kChanges) < 0 ||
      inotify_add_watch(sandbox_watch, (dir / "sub").c_str(), kChanges) < 0) {
    close(sandbox_watch);
    sandbox_watch = -1;
    return;
  }
  sandbox_changed();  // what the fill itself wrote
}

void fill_sandbox() {
  namespace fs = std::filesystem;
  if (!sandbox_changed()) return;
  const fs::path dir = fuzz_Sandbox();
  std::error_code ignored;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::directory_iterator(dir, ignored)) {
    // Locked files lose their lock first, so that they can go.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(entry.path(), ignored);
  }
  std::ofstream(dir / "text") << "hello\rworld\r";
  std::ofstream(dir / "rom.obj") << "Filename: rom.obj\rStart   : 00001000\rEnd     : 00001003\r"
                                    "Length  : 00000004\rCPU     : 68QV64\r\r00001000: 01 02 01 02\r";
  fs::create_directory(dir / "sub", ignored);
  watch_sandbox();
}

}  // namespace

const std::string& fuzz_Sandbox() {
  // Never freed: the exit handler that removes the folder runs after the
  // destructors of function statics.
  static const std::string* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv64-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    auto* made = new std::string(pattern + "/");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
    return made;
  }();
  return *dir;
}

void fuzz_InitMachine() {
  static bool done = false;
  if (done) return;
  done = true;
  log_silence();
  mmu_Reset();
  mmu_Init(6, 16);
  std::thread(watchdog).detach();
}

void fuzz_FreshMachine(bool coprocessor) {
  fuzz_InitMachine();
  std::memset(cpu_memory, 0xFF, 1 << 20);
  cpu68_ResetForTests();
  t_ResetEvents();
  cpu_MonitorReset();
  cpu68_AssemblerStateReset();
  cpu68_DisasmReset();
  cop_ResetCoprocessor();
  // A long output is cut by a Stop, as the user would cut it; so is the
  // output of a monitor line from guest code, which has no sink.
  cpu_MonitorSetOutputSizes(fuzz_OutputBudget, fuzz_OutputBudget);
  cpu_MonitorSetSink([](const std::vector<uint8_t>&) { cpu_MonitorRequestStop(); });
  cpu_MonitorSetPrinter([](const std::string&) {});
  if (coprocessor) {
    host_Install(&headless());
    headless().SetPasteboardText("");
    host_SetStandardOutput([](std::string_view) {});
    p_ResetPrinter();
    f_Reset();
    fill_sandbox();
    cpu68_InitCoprocessor();
    FSPrefix = fuzz_Sandbox();
    const cop_Command* save = cop_FindCommand(0x9D);
    bin_save = save->Service;
    const cop_Command sandboxed[] = {{0x82, "FSSetPrefix", set_prefix_in_sandbox, nullptr},
                                     {0x9D, "FSBinSave", bin_save_capped, save->Pattern}};
    cop_OverrideCommands(sandboxed);
  } else {
    cpu68_NameCoprocessorCommands();
  }
}

void fuzz_Arm(int budget_ms) {
  deadline.store(now_ns() + int64_t{budget_ms} * 1000000, std::memory_order_relaxed);
}

void fuzz_Disarm() { deadline.store(0, std::memory_order_relaxed); }
