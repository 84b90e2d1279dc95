// The desktop's debugger window and the system: the window sends requests,
// the system answers each with a picture of core 0 for the window to draw.
// Requests are made on the main thread; the program thread carries them out
// between monitor lines (a run command runs there, as G does) and hands the
// picture to the receiver on the main thread. A pause takes effect at once,
// also while the monitor runs guest code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct host_DebuggerRow {
  std::string Name, Value;
};

struct host_DebuggerCodeLine {
  int64_t Address = 0;
  std::string Name, Bytes, Text;
  bool Breakpoint = false, Current = false;
};

struct host_DebuggerMemoryRow {
  int64_t Address = 0;
  std::vector<std::string> Bytes;  // 16, two hex digits each ("??": unreadable)
  std::string Characters;
};

struct host_DebuggerPicture {
  bool Running = false;      // core 0 runs: only a pause is taken now
  std::string Status;        // why core 0 stopped, or that it runs
  std::string Error;         // the last request's refusal, or ""
  std::vector<host_DebuggerCodeLine> Code;
  int64_t CodeAddress = 0;   // the line the code is shown around (the PC unless chosen)
  std::vector<host_DebuggerRow> Registers, Flags, Stack, Watches;
  std::vector<host_DebuggerRow> Watchpoints;  // Name: the number, Value: the range and access
  int64_t MemoryAddress = 0;
  std::vector<host_DebuggerMemoryRow> Memory;
  bool ExceptionStops = false;
};

enum class host_DebuggerCommand {
  Refresh,
  Continue,
  Pause,
  StepInto,
  StepOver,
  StepOut,
  RunTo,             // Address
  ToggleBreakpoint,  // Address
  SetRegister,       // Name, Text
  SetMemory,         // Address, Text: bytes
  ShowMemory,        // Text: an expression for the address
  ShowCode,          // Text: an expression for the address, "" to follow the PC
  AddWatch,          // Text
  RemoveWatch,       // Name: the expression
  ExceptionStops,    // Address: 1 on, 0 off
  LoadSymbols,       // Text: the symbol file's path
  SetWatchpoint,     // Text: "first.last" or an address; Address: 1 read, 2 write, 3 both
  ClearWatchpoint,   // Address: its number
};

struct host_DebuggerRequest {
  host_DebuggerCommand Command = host_DebuggerCommand::Refresh;
  int64_t Address = 0;
  std::string Name, Text;
};

// The window's receiver of pictures (nullptr: none, the window is closed).
void startup_SetDebuggerReceiver(std::function<void(const host_DebuggerPicture&)> receiver);
void startup_DebuggerRequest(const host_DebuggerRequest& request);
