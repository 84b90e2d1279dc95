#include "startup/debugger_window.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "debugger/symbols.h"
#include "debugger/view.h"
#include "events/events.h"
#include "host/debugger_window.h"
#include "host/host.h"
#include "monitor/file_commands.h"
#include "monitor/monitor.h"
#include "utilities/log.h"

namespace {

constexpr int kCodeBefore = 8, kCodeAfter = 16, kStackRows = 12, kMemoryRows = 16;
// "Bei Ausnahmen anhalten": the errors, not the traps and interrupts that
// programs take on purpose.
constexpr uint32_t kErrorKinds = DBG_ADDRESS_ERROR | DBG_PRIVILEGE_VIOLATION | DBG_ILLEGAL_INSTRUCTION |
                                 DBG_DIVISION_BY_ZERO | DBG_MMU_EXCEPTION | DBG_GPU_EXCEPTION;

// Between the threads: the queue (main thread in, program thread out) and
// whether a window wants pictures.
std::mutex queue_lock;
std::deque<host_DebuggerRequest> queue;
std::atomic<bool> open{false};

// The main thread's.
std::function<void(const host_DebuggerPicture&)> receiver;

// The program thread's.
struct Session {
  std::vector<std::string> Watches;
  int64_t MemoryAddress = 0x1000;
  bool CodeChosen = false;  // the code is shown around CodeAddress, not the PC
  int64_t CodeAddress = 0;
  std::string Status;
  std::string Error;
  bool ExceptionStops = false;
  bool StatusShown = false;  // the status line has said something
  bool CountsCalls = false;  // the call depth below a cut-short G is ours
} session;

dbg_Stop stop_here(dbg_Reason reason) {
  dbg_Stop s;
  s.Reason = reason;
  s.Pc = cpu68_GetRegister(0, REG_PC);
  return s;
}

void send(host_DebuggerPicture p) {
  host().PostToMainThread([p = std::move(p)] {
    if (receiver) receiver(p);
  });
}

void send_running() {
  if (!open.load(std::memory_order_relaxed)) return;
  host_DebuggerPicture p;
  p.Running = true;
  p.Status = "Läuft …";
  p.ExceptionStops = session.ExceptionStops;
  send(std::move(p));
}

// What the window shows of core 0 now.
void send_picture() {
  if (!open.load(std::memory_order_relaxed)) return;
  host_DebuggerPicture p;
  p.Status = session.Status.empty() ? dbg_StopText(stop_here(dbg_Reason::None))
                                    : session.Status;
  p.Error = session.Error;
  p.ExceptionStops = session.ExceptionStops;
  p.CodeAddress = session.CodeChosen ? session.CodeAddress : cpu68_GetRegister(0, REG_PC);
  for (const dbg_CodeLine& c : dbg_CodeAround(p.CodeAddress, kCodeBefore, kCodeAfter))
    p.Code.push_back({c.Address, c.Name, c.Bytes, c.Text, c.Breakpoint != 0, c.Current});
  for (const dbg_Row& r : dbg_RegisterRows()) p.Registers.push_back({r.Name, r.Value});
  for (const dbg_Row& r : dbg_FlagRows()) p.Flags.push_back({r.Name, r.Value});
  for (const dbg_StackRow& s : dbg_StackRows(kStackRows))
    p.Stack.push_back({s.Offset, s.Value + (s.Name.empty() ? "" : "  " + s.Name)});
  for (const std::string& w : session.Watches) p.Watches.push_back({w, dbg_WatchValue(w)});
  for (const dbg_WatchRow& w : dbg_WatchRows()) p.Watchpoints.push_back({std::to_string(w.Id), w.Text});
  p.MemoryAddress = session.MemoryAddress;
  for (const dbg_MemoryRow& m : dbg_MemoryRows(session.MemoryAddress, kMemoryRows))
    p.Memory.push_back({m.Address, m.Bytes, m.Characters});
  send(std::move(p));
}

void show_status(const std::string& text) {
  host().SetStatusLine(0, text);
  session.StatusShown = true;
}

// After any run: the status line names the exception that ended it. A
// debugger stop on an exception says so; otherwise the last error the core
// took (an Address Error, say) ended the run, since G stops on it.
void run_ended(dbg_Stop stop) {
  dbg_Stop last;
  const bool took = dbg_TakeLastException(last);
  if (stop.Reason != dbg_Reason::Exception && took && last.Exception < 0) stop = last;
  if (stop.Reason == dbg_Reason::Exception || session.StatusShown) show_status(dbg_LastRunText(stop));
}

// An exception taken before a run did not end it.
void forget_exception() {
  dbg_Stop before;
  dbg_TakeLastException(before);
}

void after_run(const dbg_Stop& stop) {
  session.Status = dbg_StopText(stop);
  session.CodeChosen = false;
  run_ended(stop);
}

void carry_out(const host_DebuggerRequest& r) {
  session.Error.clear();
  auto run = [](dbg_Stop (*routine)()) {
    send_running();
    forget_exception();
    after_run(routine());
  };
  switch (r.Command) {
    case host_DebuggerCommand::Refresh:
    case host_DebuggerCommand::Pause: break;
    case host_DebuggerCommand::Continue: run(dbg_Continue); break;
    case host_DebuggerCommand::StepInto: run(dbg_StepInto); break;
    case host_DebuggerCommand::StepOver: run(dbg_StepOver); break;
    case host_DebuggerCommand::StepOut: run(dbg_StepOut); break;
    case host_DebuggerCommand::RunTo:
      send_running();
      forget_exception();
      after_run(dbg_RunTo(r.Address));
      break;
    case host_DebuggerCommand::ToggleBreakpoint:
      if (dbg_ToggleBreakpoint(r.Address) == 0 && dbg_BreakpointAt(r.Address) != 0)
        session.Error = "Kein Haltepunkt bei $" + dbg_AddressText(r.Address) + " möglich.";
      break;
    case host_DebuggerCommand::SetRegister: session.Error = dbg_SetRow(r.Name, r.Text); break;
    case host_DebuggerCommand::SetMemory: session.Error = dbg_SetMemory(r.Address, r.Text); break;
    case host_DebuggerCommand::ShowMemory: {
      int64_t a = 0;
      std::string error;
      if (dbg_Evaluate(r.Text, a, error)) session.MemoryAddress = a;
      else session.Error = "Ungültige Adresse „" + r.Text + "“.";
      break;
    }
    case host_DebuggerCommand::ShowCode: {
      int64_t a = 0;
      std::string error;
      if (r.Text.empty()) {
        session.CodeChosen = false;
      } else if (dbg_Evaluate(r.Text, a, error)) {
        session.CodeChosen = true;
        session.CodeAddress = a;
      } else {
        session.Error = "Ungültige Adresse „" + r.Text + "“.";
      }
      break;
    }
    case host_DebuggerCommand::AddWatch:
      if (!r.Text.empty()) session.Watches.push_back(r.Text);
      break;
    case host_DebuggerCommand::RemoveWatch:
      std::erase(session.Watches, r.Name);
      break;
    case host_DebuggerCommand::SetWatchpoint: {
      std::string error;
      if (dbg_SetWatchText(r.Text, static_cast<int>(r.Address), error) == 0) session.Error = error;
      break;
    }
    case host_DebuggerCommand::ClearWatchpoint: dbg_ClearWatchpoint(static_cast<int>(r.Address)); break;
    case host_DebuggerCommand::LoadSymbols:
      if (std::string error = dbg_LoadSymbols(r.Text); !error.empty()) {
        logline("startup_ServeDebugger", "No symbols: " + error);
        session.Error = "Die Symboldatei „" + r.Text + "“ wurde nicht geladen (das Protokoll sagt, warum).";
      }
      break;
    case host_DebuggerCommand::ExceptionStops:
      session.ExceptionStops = r.Address != 0;
      dbg_SetExceptionStops(session.ExceptionStops ? kErrorKinds : 0);
      break;
  }
}

}  // namespace

void startup_SetDebuggerReceiver(std::function<void(const host_DebuggerPicture&)> routine) {
  receiver = std::move(routine);
  open.store(receiver != nullptr, std::memory_order_relaxed);
  if (!receiver) return;
  // Opened while guest code runs: the picture comes once the run has ended,
  // and until then Anhalten is what the window offers.
  if (cpu68_GetRegister(0, REG_SR) & SR_R) {
    host_DebuggerPicture running;
    running.Running = true;
    running.Status = "Läuft …";
    receiver(running);
  }
  startup_DebuggerRequest({});
}

void startup_DebuggerRequest(const host_DebuggerRequest& request) {
  if (request.Command == host_DebuggerCommand::Pause) dbg_Pause();
  {
    std::lock_guard guard(queue_lock);
    queue.push_back(request);
  }
  // Wake the monitor's line editor, which returns early for a mouse event
  // (an event of no window action: it is taken and dropped). Not while
  // guest code runs, which may read mouse events itself: the monitor takes
  // the request once the line has ended.
  if (cpu68_GetRegister(0, REG_SR) & SR_R) return;
  t_Event wake;
  wake.Kind = 2;
  wake.Window = 0;
  t_QueueEvent(t_Queue::Mouse, wake);
}

void startup_InstallDebugger() {
  dbg_Install();
  // A program read with R brings the symbols beside it (X.obj: X.sym) into
  // the debugger's views; a program without them leaves none of another's.
  cpu_MonitorSetReadHook([](const std::string& path) {
    const std::string symbols = dbg_SymbolsPathFor(path);
    if (symbols.empty()) {
      dbg_ClearSymbols();
      return;
    }
    if (std::string error = dbg_LoadSymbols(symbols); !error.empty())
      logline("startup_InstallDebugger", "No symbols: " + error);
  });
}

std::vector<uint8_t> startup_ServeDebugger() {
  // What the last monitor line left in the output buffer stays there; only
  // what the runs made here add is handed back.
  std::vector<uint8_t> kept;
  kept.swap(cpu_MonitorOutput);
  bool any = false;
  for (;;) {
    host_DebuggerRequest r;
    {
      std::lock_guard guard(queue_lock);
      if (queue.empty()) break;
      r = std::move(queue.front());
      queue.pop_front();
    }
    carry_out(r);
    any = true;
  }
  if (any) send_picture();
  std::vector<uint8_t> out;
  out.swap(cpu_MonitorOutput);
  cpu_MonitorOutput.swap(kept);
  return out;
}

void startup_DebuggerLineStarts() {
  forget_exception();
  // A new line starts its own runs: the count of the last G's calls ends.
  if (session.CountsCalls) dbg_SetCallDepth(-1);
  session.CountsCalls = false;
  // A pause asked for after the last run (nothing ran then) is not this line's.
  dbg_TakeStop();
  send_running();
}

void startup_DebuggerLineEnded() {
  if (const dbg_Stop stop = dbg_TakeStop(); stop.Reason != dbg_Reason::None) {
    session.Status = dbg_StopText(stop);
    session.CodeChosen = false;
  }
  send_picture();
}

namespace {

// A G that a breakpoint, a watchpoint or a pause cut short leaves its
// routine unfinished, L calls deep: the window's runs go on from there, and
// end when that routine returns (its RTS), not with whatever the stack then
// holds. Nothing is counted when someone else counts already.
void follow_cut_short_call(const dbg_Stop& stop) {
  const bool cut = stop.Reason == dbg_Reason::Breakpoint || stop.Reason == dbg_Reason::Watchpoint ||
                   stop.Reason == dbg_Reason::Pause;
  const int64_t level = cpu68_GetRegister(0, REG_LEVEL);
  if (!cut || level < 1 || dbg_CallDepth() >= 0) return;
  dbg_SetCallDepth(level - 1);
  session.CountsCalls = true;
}

}  // namespace

void startup_DebuggerRunEnded() {
  dbg_Stop stop = dbg_TakeStop();
  follow_cut_short_call(stop);
  if (stop.Reason == dbg_Reason::None) stop = stop_here(dbg_Reason::Ended);
  session.Status = dbg_StopText(stop);
  session.CodeChosen = false;
  run_ended(stop);
}

void startup_ResetDebuggerWindow() {
  {
    std::lock_guard guard(queue_lock);
    queue.clear();
  }
  session = Session{};
}
