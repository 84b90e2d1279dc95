// MainProgram, cpu65_Init and the monitor loop.
#include "startup/main_program.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "coprocessor/commands.h"
#include "cpu/core_threads.h"
#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "filesystem/dialog_services.h"
#include "filesystem/file_table.h"
#include "filesystem/library.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "monitor/program_files.h"
#include "monitor/run_commands.h"
#include "printer/printer.h"
#include "startup/debugger_window.h"
#include "startup/shell/menu_handler.h"
#include "events/events.h"
#include "terminal/graphics_unit.h"
#include "terminal/host_windows.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/window.h"
#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/text.h"
#include "utilities/textops.h"

namespace {

constexpr uint8_t kMonitorWindow = 0;

// The session's state, the program thread's: the front end installs the
// transcript before the session; its key reader may end the input from its own
// thread, hence the atomic.
startup_TranscriptRoutine transcript;

void mirror(const std::vector<uint8_t>& bytes) {
  if (transcript && !bytes.empty()) transcript(bytes);
}
void mirror(std::string_view text) { mirror(std::vector<uint8_t>(text.begin(), text.end())); }

void print_text(std::string_view text) {
  t_Print(kMonitorWindow, text);
  mirror(text);
}
void print_bytes(const std::vector<uint8_t>& bytes) {
  t_PrintSmart(kMonitorWindow, bytes);
  mirror(bytes);
}
void new_line() {
  t_Cr(kMonitorWindow);
  mirror(std::vector<uint8_t>{13});
}

// What the line editor showed for the line: control characters as their letters.
std::vector<uint8_t> echo_of(const Text& line) {
  std::vector<uint8_t> echo;
  for (uint8_t c : line.Elements) echo.push_back(c < 32 ? static_cast<uint8_t>(c + 64) : c);
  echo.push_back(13);
  return echo;
}

bool input_exhausted() { return t_KeysEnded(); }

}  // namespace

bool startup_IsQuitLine(const std::string& line) {
  Text lower = textlower(stringtolatin1(line, true));
  return lower.Elements.size() == 1 && lower.Elements[0] == 'q';
}

void startup_SetTranscript(startup_TranscriptRoutine routine) { transcript = std::move(routine); }

void startup_EndOfInput() {
  // The line editor takes queued keys before it looks at other events, and
  // tells an entered line from an interrupted one, so no key can be overtaken.
  t_SetKeysEnded(true);
  // Wake the line editor, which returns early for a mouse event.
  t_Event wake;
  wake.Kind = 2;
  wake.Window = kMonitorWindow;
  t_QueueEvent(t_Queue::Mouse, wake);
}

bool cpu65_Init(bool loadRom) {
  cpu68_Shutdown();
  cpu_MonitorOutput.clear();
  f_ResetFileTable();
  f_SetupLibraryPath(host().ResourceFolder());
  if (!p_PrinterThreadRunning.load(std::memory_order_relaxed)) p_StartPrinterThread();
  mmu_Init(6, 16);

  bool loaded = false;
  if (loadRom) {
    std::string path = host().ResourceFolder() + startup_RomName;
    if (filekind(path) == 1) {
      loaded = !cpu_LoadBinary(path, -1, 6).Name.empty();
    } else {
      logline("cpu65_Init", "ZolROM68 file not found");
    }
  }

  cpu68_InitCore0Table();
  for (int r = 0; r < CPU68_REGISTERS; ++r) cpu68_SetRegister(0, r, 0);
  logline("cpu65_Init", "Resetting CPU Core 0");
  cpu68_SetRegister(0, REG_SR, 0x80000000);
  cpu68_SetRegister(0, REG_PC, static_cast<int64_t>(mmu_GetExtended(CPU68_VECTOR_RESET, true).Value));

  cpu68_StartCoreThreads();
  return loaded;
}

void startup_StartMachine() {
  if (!t_MemoryInitialized.load(std::memory_order_relaxed)) t_InitMemory();
  while (!t_TerminalReady.load(std::memory_order_relaxed)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  t_InitWindow(kMonitorWindow, 24, 80, 25, 16, startup_MonitorFontName);
  t_WindowCenter(kMonitorWindow);
  t_WindowFront(kMonitorWindow);
  p_InitPrinter();
  bool rom = cpu65_Init(true);
  if (!cpu68_InitCoprocessor()) {
    // A defect of the build (the log names it): no session without the services.
    std::fputs("qv64: the coprocessor's command table is broken; see the log\n", stderr);
    return;
  }
  cpu68_InstallGraphicsUnit(&t_GraphicsUnit());
  f_InstallDialogs(input_exhausted);
  cpu68_MenuHandler = shell_MenuHandler;
  cpu68_EventHook = t_ServeRunLoopEvents;
  startup_InstallDebugger();
  shell_SetInstructionListing([](bool statistics) { return cpu_InstructionListing(4, true, statistics); });

  // Run statistics go straight to the window while the line runs, after what
  // the guest code printed there meanwhile. The line's output buffer stays as
  // it is: it is printed after the whole line, and a later command of the
  // same line may still read what guest code left in it.
  cpu_MonitorSetPrinter([](const std::string& line) {
    if (t_Hpos(kMonitorWindow) != 1) new_line();
    print_text(line);
    new_line();
    startup_DebuggerRunEnded();
  });

  // Without a ROM the reset vector holds nothing worth running: the core
  // would only fault from one empty vector to the next.
  if (rom) {
    cpu68_Run(0);
    print_bytes(cpu_MonitorOutput);  // the ROM's banner
    cpu_MonitorOutput.clear();
  } else {
    logline("startup_MonitorSession", "No ROM image: core 0 is not started");
  }
  new_line();
}

void startup_MonitorSession() {
  startup_StartMachine();
  std::string typed;
  bool resume = false;
  // Returns true when the line ends the loop.
  auto execute = [](const std::string& line) {
    Text text = stringtolatin1(line, true);
    mirror(echo_of(text));
    // Long listings of a typed line go to the window while they are made, so
    // they neither fill memory nor keep the user waiting. Lines from guest
    // code keep their whole output in the buffer.
    cpu_MonitorSetSink(print_bytes);
    startup_DebuggerLineStarts();
    cpu_Monitor(0, text);
    cpu_MonitorSetSink(nullptr);
    print_bytes(cpu_MonitorOutput);
    startup_DebuggerLineEnded();
    // A Stop meant this line; the lines typed after it run in full.
    t_DropMenuEvents("Stop");
    new_line();
    return startup_IsQuitLine(line);
  };
  for (;;) {
    cpu68_SetRegister(0, REG_SR, cpu68_GetRegister(0, REG_SR) & ~SR_R);
    std::string prompt = cpu_MonitorAsmMode ? "!" : ":";
    if (!resume) print_text(prompt);
    if (input_exhausted()) {
      // Every entered line has run; text still held here was typed without
      // Return before the keyboard went away, and runs as it stands.
      if (resume && !typed.empty()) {
        if (execute(typed)) break;
        print_text(cpu_MonitorAsmMode ? "!" : ":");
      }
      new_line();  // close the last prompt
      break;
    }
    bool entered = false;
    std::string line = t_InputLine(kMonitorWindow, prompt, false, typed, true, true, true, &entered);
    if (entered) {
      // Events that came with the Return wait for the next line's input.
      typed.clear();
      resume = false;
      if (execute(line)) break;
      // Requests made while the line ran (their wake-up went to its run loop).
      if (std::vector<uint8_t> output = startup_ServeDebugger(); !output.empty()) {
        print_bytes(output);
        new_line();
      }
      continue;
    }
    // The debugger window's requests, between two lines; what its runs left
    // for the window comes before the prompt again, with the line typed so far.
    if (std::vector<uint8_t> output = startup_ServeDebugger(); !output.empty()) {
      if (t_Hpos(kMonitorWindow) != 1) new_line();
      print_bytes(output);
      new_line();
      print_text(prompt);
      print_text(line);
    }
    if (t_MenuPending.load(std::memory_order_relaxed) && t_TakeMenuEvent()) {
      if (cpu68_MenuHandler) cpu68_MenuHandler();
      resume = true;
      typed = line;
    } else if (t_MousePending.load(std::memory_order_relaxed)) {
      t_ServeMouseQueue();
      resume = true;
      typed = line;
    } else {
      resume = true;
      typed = line;
    }
  }
  cpu_MonitorSetPrinter(nullptr);
}

void MainProgram() {
  startup_MonitorSession();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  t_QuitProgram(kMonitorWindow);
}

void startup_Reset() {
  startup_ResetDebuggerWindow();
  transcript = nullptr;
  t_SetKeysEnded(false);
}
