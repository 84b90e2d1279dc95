/*
 * Requests go in through startup_DebuggerRequest, and the test body plays the program thread that
 * carries them out in startup_ServeDebugger. Results come back as pictures, which the receiver
 * installed by open() collects in a vector, and as text on the status line of a small host. Runs
 * started from the monitor are imitated by startup_DebuggerLineStarts, cpu68_Call,
 * startup_DebuggerRunEnded and startup_DebuggerLineEnded, in that order. Breakpoints, registers,
 * events and the installed host are global state, so the fixture sets them up and takes them down
 * around each test.
 */
#include "startup/debugger_window.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "cpu/step_trace.h"
#include "debugger/machine.h"
#include "debugger/view.h"
#include "events/events.h"
#include "host/debugger_window.h"
#include "host/host.h"
#include "monitor/file_commands.h"
#include "monitor/monitor_state.h"
#include "debugger/symbols.h"

namespace {

// A host that keeps the status line; its main thread is the caller's.
class StatusHost : public host_NullHost {
 public:
  std::string Status;
  // Counts the writes, so a test can tell that no line was ever written, which an empty Status
  // alone would not prove.
  int Lines = 0;
  void SetStatusLine(int window, std::string_view text) override {
    if (window != 0) return;
    Status = text;
    ++Lines;
  }
};

class DebuggerWindow : public Machine {
 protected:
  StatusHost status_host;
  std::vector<host_DebuggerPicture> pictures;

  void SetUp() override {
    Machine::SetUp();
    host_Install(&status_host);
    startup_ResetDebuggerWindow();
    startup_InstallDebugger();
    // The loop most tests run: ADD at $1006, DBF at $1009, STOP at $100C. R1 counts from 9 down
    // past 0, so the ADD runs ten times and R0 ends at 20.
    assemble(kCode, {"CLR.X R0", "MOVE.X #9,R1", "ADD.X #2,R0", "DBF R1,1006", "STOP"});
  }
  void TearDown() override {
    // The receiver holds a pointer to this fixture and the host pointer leads to its member
    // status_host, so both are withdrawn before the fixture is destroyed.
    startup_SetDebuggerReceiver(nullptr);
    startup_ResetDebuggerWindow();
    cpu_MonitorSetReadHook(nullptr);
    t_ResetEvents();
    host_Install(nullptr);
    Machine::TearDown();
  }
  // Drops the pictures that opening itself causes, so a test counts only those its own requests
  // bring.
  void open() {
    startup_SetDebuggerReceiver([this](const host_DebuggerPicture& p) { pictures.push_back(p); });
    startup_ServeDebugger();  // the first picture
    pictures.clear();
  }
  // Only hands the request over; apart from a pause during a run, its effect shows after the next
  // startup_ServeDebugger. The meaning of address depends on the command: a code address, a
  // watchpoint's number or access kind, or an on/off value.
  static void request(host_DebuggerCommand command, int64_t address = 0, std::string name = {},
                      std::string text = {}) {
    startup_DebuggerRequest({command, address, std::move(name), std::move(text)});
  }
  // Gives null when no shown line starts at the address. The result points into the picture, so it
  // must not be kept once the pictures vector grows or is cleared.
  static const host_DebuggerCodeLine* line_at(const host_DebuggerPicture& p, int64_t address) {
    for (const auto& l : p.Code)
      if (l.Address == address) return &l;
    return nullptr;
  }
};

TEST_F(DebuggerWindow, RequestsWaitForTheProgramThreadAndEachServeSendsOnePicture) {
  open();
  request(host_DebuggerCommand::ToggleBreakpoint, 0x1006);
  request(host_DebuggerCommand::ShowMemory, 0, {}, "2000");
  EXPECT_EQ(dbg_BreakpointAt(0x1006), 0) << "changed before the program thread took it";
  EXPECT_TRUE(pictures.empty());
  startup_ServeDebugger();
  // Two requests were queued but served together, hence a single picture that already holds both
  // changes.
  ASSERT_EQ(pictures.size(), 1u);
  const host_DebuggerPicture& p = pictures[0];
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(p.Status, "Bereit bei $00001000");
  EXPECT_EQ(p.CodeAddress, kCode);
  ASSERT_NE(line_at(p, 0x1006), nullptr);
  EXPECT_TRUE(line_at(p, 0x1006)->Breakpoint);
  EXPECT_TRUE(line_at(p, 0x1000)->Current);
  EXPECT_EQ(p.MemoryAddress, 0x2000);
  ASSERT_FALSE(p.Memory.empty());
  EXPECT_EQ(p.Memory[0].Address, 0x2000);
  EXPECT_EQ(p.Registers.size(), 19u);
  // Nothing queued: no picture. What the last monitor line left for the
  // window was printed then and stays for its later commands.
  cpu_MonitorOutput = {'4', '2', 13};
  EXPECT_TRUE(startup_ServeDebugger().empty());
  EXPECT_EQ(pictures.size(), 1u);
  request(host_DebuggerCommand::StepInto);
  EXPECT_TRUE(startup_ServeDebugger().empty());
  // The step ran guest code, yet the pending output must be neither emptied nor returned by the
  // serve.
  EXPECT_EQ(cpu_MonitorOutput, (std::vector<uint8_t>{'4', '2', 13}));
  cpu_MonitorOutput.clear();
}

TEST_F(DebuggerWindow, ARunShowsCoreZeroRunningThenWhyItStopped) {
  open();
  // The breakpoint on the DBF is reached after the first ADD, so R0 is 2 there and the watch R0+1
  // shows 3.
  request(host_DebuggerCommand::ToggleBreakpoint, 0x1009);
  request(host_DebuggerCommand::Continue);
  request(host_DebuggerCommand::AddWatch, 0, {}, "R0+1");
  startup_ServeDebugger();
  // Continue sends one picture before the run and one after it. The watch queued behind it is
  // taken in the same serve, so the second picture already contains it.
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(pictures[0].Running);
  EXPECT_EQ(pictures[0].Status, "Läuft …");
  const host_DebuggerPicture& p = pictures[1];
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(p.Status, "Haltepunkt 1 bei $00001009");
  ASSERT_NE(line_at(p, 0x1009), nullptr);
  EXPECT_TRUE(line_at(p, 0x1009)->Current);
  ASSERT_EQ(p.Watches.size(), 1u);
  EXPECT_EQ(p.Watches[0].Value, "$3 (3)");

  pictures.clear();
  // The step executes the DBF, which branches back to $1006. The ShowCode after it moves the view
  // to $100C, so that line is visible but is not the current one.
  request(host_DebuggerCommand::StepInto);
  request(host_DebuggerCommand::ShowCode, 0, {}, "100C");
  startup_ServeDebugger();
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(pictures.back().Status, "Schritt bis $00001006");
  EXPECT_EQ(pictures.back().CodeAddress, 0x100C);
  EXPECT_FALSE(line_at(pictures.back(), 0x100C)->Current);
}

TEST_F(DebuggerWindow, AWatchpointStopsTheRunAndSaysWhatWasWritten) {
  const auto at = assemble(0x2000, {"MOVE.L #7,4000", "STOP"});
  set(REG_PC, 0x2000);
  // Known old bytes, because the status text quotes the value before the write as well as the one
  // after it.
  put(0x4000, {0, 0, 0, 0});
  open();
  request(host_DebuggerCommand::SetWatchpoint, DBG_WRITE, {}, "4000.4003");
  startup_ServeDebugger();
  ASSERT_EQ(pictures.back().Watchpoints.size(), 1u);
  EXPECT_EQ(pictures.back().Watchpoints[0].Value, "1: $00004000.$00004003 schreiben");
  request(host_DebuggerCommand::Continue);
  startup_ServeDebugger();
  // The stop comes after the writing instruction has finished, so the PC is at[1], the address of
  // the STOP.
  EXPECT_EQ(pictures.back().Status, "Überwachung 1: 4 Bytes bei $00004000 geschrieben, $00000000 -> $00000007, PC $" +
                                        hexstring(static_cast<uint64_t>(at[1]), 8));
  // Here the address field carries the watchpoint's number, not a memory address.
  request(host_DebuggerCommand::ClearWatchpoint, 1);
  startup_ServeDebugger();
  EXPECT_TRUE(pictures.back().Watchpoints.empty());
}

TEST_F(DebuggerWindow, RefusedEditsSayWhyAndChangeNothing) {
  open();
  // Each case fails for its own reason, among them an unfinished expression, an unknown register,
  // a range that ends before it starts and a file that does not exist.
  const struct Case {
    host_DebuggerCommand command;
    int64_t address;
    const char *name, *text;
  } cases[] = {
      {host_DebuggerCommand::SetRegister, 0, "R1", "1+"},
      {host_DebuggerCommand::SetRegister, 0, "Q7", "1"},
      {host_DebuggerCommand::SetMemory, 0x2000, "", "123"},
      {host_DebuggerCommand::ShowMemory, 0, "", "(("},
      {host_DebuggerCommand::ShowCode, 0, "", "(("},
      {host_DebuggerCommand::SetWatchpoint, DBG_WRITE, "", "5.4"},
      {host_DebuggerCommand::LoadSymbols, 0, "", "/no/such/file.sym"},
  };
  for (const Case& c : cases) {
    pictures.clear();
    request(c.command, c.address, c.name, c.text);
    startup_ServeDebugger();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NE(pictures[0].Error, "") << c.name << " " << c.text;
    // The refused ShowMemory and ShowCode must leave both views where they were, not move them to
    // 0.
    EXPECT_EQ(pictures[0].MemoryAddress, 0x1000);
    EXPECT_EQ(pictures[0].CodeAddress, kCode);
  }
  EXPECT_EQ(get(1), 0);
  EXPECT_EQ(mmu_GetByte(0x2000, true), 0xFF);
  // The next request clears the error.
  pictures.clear();
  request(host_DebuggerCommand::SetRegister, 0, "R1", "5");
  startup_ServeDebugger();
  EXPECT_EQ(pictures.at(0).Error, "");
  EXPECT_EQ(get(1), 5);
}

TEST_F(DebuggerWindow, AClosedWindowGetsNoPicturesButItsRequestsAreCarriedOut) {
  // open() is not called here, so no receiver is installed and the breakpoint alone proves that
  // the request was served.
  request(host_DebuggerCommand::ToggleBreakpoint, 0x1006);
  startup_ServeDebugger();
  startup_DebuggerLineStarts();
  startup_DebuggerLineEnded();
  EXPECT_TRUE(pictures.empty());
  EXPECT_NE(dbg_BreakpointAt(0x1006), 0);
}

// The monitor's G runs as cpu68_Call; the line ends with the statistics
// (startup_DebuggerRunEnded) and then startup_DebuggerLineEnded.
TEST_F(DebuggerWindow, TheStatusLineNamesTheExceptionThatEndedTheLastRun) {
  // Keeps the order of a real monitor line. LineStarts has to come first, since it separates this
  // run from exceptions that happened earlier.
  auto monitor_call = [](int64_t address) {
    startup_DebuggerLineStarts();
    set(REG_PC, address);
    cpu68_Call();
    startup_DebuggerRunEnded();
    startup_DebuggerLineEnded();
  };
  monitor_call(kCode);
  EXPECT_EQ(status_host.Lines, 0) << "no line before a run has ended in an exception";
  monitor_call(0x3000);  // $FF bytes
  EXPECT_EQ(status_host.Status, "Letzter Lauf: Illegal Instruction bei $00003000");
  // An exception before the run (the menu's IRQ, say) did not end it.
  cpu68_Exception(CPU68_DIVISION_BY_ZERO, 0);
  monitor_call(kCode);
  // A run without an exception is reported only now that an earlier one ended in an exception; the
  // very first call above left the line unwritten.
  EXPECT_EQ(status_host.Status, "Letzter Lauf: ohne Ausnahme beendet");
  // A debugger stop on an exception names it too, from a run of the window.
  open();
  request(host_DebuggerCommand::ExceptionStops, 1);
  // Moves the code view away from the PC, so that the later stop has to bring it back.
  request(host_DebuggerCommand::ShowCode, 0, {}, "0");
  startup_ServeDebugger();
  EXPECT_TRUE(pictures.back().ExceptionStops);
  EXPECT_EQ(pictures.back().CodeAddress, 0);
  set(REG_PC, 0x3100);
  request(host_DebuggerCommand::Continue);
  startup_ServeDebugger();
  EXPECT_EQ(status_host.Status, "Letzter Lauf: Illegal Instruction bei $00003100");
  EXPECT_EQ(pictures.back().Status, "Ausnahme Illegal Instruction bei $00003100, Behandlung bei $00009000");
  EXPECT_EQ(pictures.back().CodeAddress, kHandler) << "a stop shows the code at the PC again";
}

// G calls the loop's routine, whose call a breakpoint cuts short: Weiter goes
// on to the routine's own return and stops there, instead of running on with
// whatever lies on the stack then. The next line counts no more.
TEST_F(DebuggerWindow, WeiterAfterACutShortGEndsWhenTheRoutineReturns) {
  assemble(0x2000, {"JSR 2100", "RTS"});
  assemble(0x2100, {"ADD.X #1,R0", "RTS"});
  breakpoint(0x2100);
  open();
  auto g = [](int64_t entry) {
    startup_DebuggerLineStarts();
    set(REG_SP, get(REG_SP) - 8);  // the return address, as G pushes it
    // The entry doubles as the return address: when the routine's last RTS pops it, the PC reads
    // $2000, which is the address the status names below.
    put64(get(REG_SP), static_cast<uint64_t>(entry));
    set(REG_PC, entry);
    cpu68_Call();
    startup_DebuggerRunEnded();
    startup_DebuggerLineEnded();
  };
  g(0x2000);
  EXPECT_EQ(pictures.back().Status, "Haltepunkt 1 bei $00002100");
  request(host_DebuggerCommand::Continue);
  startup_ServeDebugger();
  EXPECT_EQ(pictures.back().Status, "Aus dem Aufruf zurückgekehrt, PC $00002000");
  EXPECT_EQ(get(0), 1) << "the routine ran once";
  // -1 means that no call is being counted; 0 or more means a cut-short call is still open.
  EXPECT_EQ(dbg_CallDepth(), -1);
  // A cut-short G leaves a count that the next line ends.
  g(0x2000);
  EXPECT_GE(dbg_CallDepth(), 0);
  startup_DebuggerLineStarts();
  EXPECT_EQ(dbg_CallDepth(), -1);
}

// Anhalten comes from the main thread while the program thread runs a G.
TEST_F(DebuggerWindow, APauseStopsTheMonitorsRunAtOnce) {
  open();
  assemble(0x2000, {"BRA 2000"});
  set(REG_PC, 0x2000);
  startup_DebuggerLineStarts();
  // The guest loops forever, so the join below returns only if the pause really ends the run. The
  // wait for SR_R keeps the pause from being sent before the run has begun, when it would not stop
  // it.
  std::thread program([] { cpu68_Call(); });
  while (!(cpu68_GetRegister(0, REG_SR) & SR_R)) std::this_thread::yield();
  request(host_DebuggerCommand::Pause);
  program.join();
  startup_DebuggerRunEnded();
  startup_DebuggerLineEnded();
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(pictures.back().Status, "Angehalten bei $00002000");
  EXPECT_FALSE(pictures.back().Running);
  // A pause while nothing ran does not stop the next line's run.
  request(host_DebuggerCommand::Pause);
  startup_ServeDebugger();
  startup_DebuggerLineStarts();
  set(REG_PC, kCode);
  cpu68_Call();
  startup_DebuggerRunEnded();
  startup_DebuggerLineEnded();
  // Ten passes of 2 each; a leftover pause would have ended the run with a smaller R0.
  EXPECT_EQ(get(0), 20) << "the loop ran to its end";
  EXPECT_EQ(pictures.back().Status, "Lauf beendet bei $0000100E");  // after the STOP
}

TEST_F(DebuggerWindow, OpenedWhileCodeRunsItOffersOnlyAPause) {
  set(REG_SR, get(REG_SR) | SR_R);
  // No serve is needed for this picture: with SR_R set as if a core were running, installing the
  // receiver sends it at once.
  startup_SetDebuggerReceiver([this](const host_DebuggerPicture& p) { pictures.push_back(p); });
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(pictures[0].Running);
  // Guest code may read mouse events of window 0: no wake-up goes to it.
  EXPECT_EQ(t_QueueLength(t_Queue::Mouse), 0u);
  set(REG_SR, get(REG_SR) & ~SR_R);
  // With SR_R cleared, a request has to wake a monitor that is waiting for input, which it does by
  // queueing a mouse event.
  request(host_DebuggerCommand::Refresh);
  EXPECT_EQ(t_QueueLength(t_Queue::Mouse), 1u) << "the idle monitor is woken";
  startup_ServeDebugger();
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_FALSE(pictures[1].Running);
}

// R of X.bin brings X.sym; a program without symbols leaves none behind.
TEST_F(DebuggerWindow, ReadingAProgramLoadsTheSymbolsBesideIt) {
  // The process number keeps test programs that run at the same time out of each other's files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv64-debugger-symbols-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "loop.bin") << "\xC8\x10";
  std::ofstream(folder / "loop.sym") << "qv64-symbols 1\nfile\t0\tloop.s\nsymbol\tSTART\t0000000000001000\tlabel\n";
  std::ofstream(folder / "plain.bin") << "\x01\x02";
  std::string chosen;
  cpu_MonitorDialogs dialogs;
  // Captures chosen by reference, so assigning a new path below changes what the next read opens.
  dialogs.Open = [&](const std::string&, const std::string&) { return chosen; };
  dialogs.Save = [](const std::string&, const std::string&, const std::string&,
                    const std::function<std::string(const std::string&)>&) { return std::string(); };
  cpu_MonitorSetDialogs(dialogs);
  cpu_MonitorHasParam1 = false;
  chosen = (folder / "loop.bin").string();
  cpu_MonitorRead();
  // START lies at $1000, so $1002 is named by its distance of 2 from it.
  EXPECT_EQ(dbg_AddressName(0x1002), "START+$2");
  chosen = (folder / "plain.bin").string();
  cpu_MonitorRead();
  EXPECT_EQ(dbg_AddressName(0x1002), "");
  // The dialogs refer to the local variable chosen, so they must be gone before the test returns.
  cpu_MonitorSetDialogs({});
  cpu_MonitorOutput.clear();
  std::filesystem::remove_all(folder);
}

}  // namespace
