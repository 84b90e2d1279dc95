// qv64 --dap: a debugger client drives the machine through the Debug Adapter
// Protocol, on standard input and output or on a TCP connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the adapter needs of start-up, which sits above it.
struct dap_Machine {
  // Checks the folders a launch names (empty: the command line's or the
  // defaults) and starts the program thread with body; the reason when a
  // folder cannot be used, and then nothing is started.
  std::function<std::string(const std::string& resources, const std::string& library, std::function<void()> body)>
      Start;
  // On the program thread: window 0, the computer and the ROM run, as a
  // monitor session starts; transcript receives what is printed into window 0.
  std::function<void(std::function<void(const std::vector<uint8_t>&)> transcript)> StartMachine;
  // Window 0's terminal bytes as host text, lines ended by "\n".
  std::function<std::string(const std::vector<uint8_t>&)> Text;
  // Whether a monitor line would end the session.
  std::function<bool(const std::string&)> IsQuitLine;
  // On the program thread, once a program is loaded: the run limits start
  // counting. May be empty.
  std::function<void()> Launched;
  // After every run: why guest code was stopped for good (a limit it ran
  // past), empty while it may run. May be empty.
  std::function<std::string()> LimitReached;
  // The exit code the client is told then.
  int LimitStatus = 1;
};

// Where the client's messages come from and the answers go.
struct dap_Channel {
  int In = 0;           // standard input
  int Out = 1;          // standard output
  bool Socket = false;  // a connection: written without raising SIGPIPE when the client is gone
};

// Serves the client until it disconnects or its input ends; the exit status.
int dap_Run(const dap_Machine& machine, dap_Channel channel = {});
