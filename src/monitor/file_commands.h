// The monitor's program-file commands R, W and Ctrl-W. They ask for the file
// name with the file system's text-mode dialogs, which the program installs
// here (the monitor sits below the file system).
#pragma once

#include <functional>
#include <string>

struct cpu_MonitorDialogs {
  // The chosen host path, or "" when cancelled.
  std::function<std::string(const std::string& title, const std::string& kinds)> Open;
  // The host path to write (folder and typed name), or "" when cancelled;
  // fileName gives the name the typed one is saved under, so that the dialog
  // can ask before it replaces a file.
  std::function<std::string(const std::string& title, const std::string& prompt, const std::string& name,
                            const std::function<std::string(const std::string&)>& fileName)>
      Save;
};
void cpu_MonitorSetDialogs(cpu_MonitorDialogs dialogs);
bool cpu_MonitorHasDialogs();

void cpu_MonitorRead();      // n R: load a program file at n, or at its own address
// Told of each program file R has loaded (its host path), for the debugger's
// symbols beside it; nullptr: nobody.
void cpu_MonitorSetReadHook(std::function<void(const std::string& path)> hook);
void cpu_Monitor_17();       // a.n Ctrl-W: write a raw binary file
void cpu_Monitor_57();       // a.n W: write a BinHex object file

// The name rules of the writers: a trailing ".bin" (any case) goes, then
// ".bin" is added to a name that is not empty (and, with keepObj, does not end in ".obj").
std::string cpu_MonitorBinaryName(std::string name, bool keepObj);
