// The command-line front ends: batch (standard input and output) and the
// text terminal. Both run the monitor session on the program thread.
#pragma once

#include <atomic>
#include <string>

#include "startup/options.h"

// Runs the session with standard input as window 0's keyboard and its output
// mirrored to standard output; returns the exit status.
int startup_RunBatch(const startup_Options& options);
// Serves a debugger client on standard input and output, or on --dap-port
// (the machine starts with its first launch); returns the exit status. With
// desktop (and --dap-port), the desktop runs the machine and keeps the main
// thread, argc and argv going to its toolkit, and the client is served beside it.
int startup_RunDap(const startup_Options& options, const std::string& executable, bool desktop = false,
                   int argc = 0, char** argv = nullptr);
// Runs the session with window 0 drawn in this terminal; returns the exit status.
int startup_RunTerminal(const startup_Options& options);

// The user's "Stop": ends runs of guest code and long monitor commands.
void startup_Stop();

// The exit status of a session whose guest code ran past --timeout or
// --max-instructions, and what happened, or "" while no limit was reached.
inline constexpr int startup_LimitStatus = 124;
std::string startup_LimitMessage(const startup_Options& options);

// SIGINT becomes "Stop"; SIGTERM, SIGHUP and SIGQUIT call the cleanup and end
// the process. Faults and aborts (SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE) call
// the cleanup, which must be safe in a signal handler, and then end the process
// by the same signal. A resized routine, when given, is called on SIGWINCH.
// Call before any other thread starts.
void startup_HandleSignals(void (*cleanup)(), void (*resized)() = nullptr);

// Starts the program thread with the monitor session; done is set when it ends.
void startup_StartSession(std::atomic<bool>& done);

// Flushes the standard streams and ends the process without running the
// destructors that background threads may still be using.
[[noreturn]] void startup_Exit(int status);
