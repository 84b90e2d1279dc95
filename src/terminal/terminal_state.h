// The terminal's mutable process-wide state. The program thread owns it: it
// sets up windows and writes their text, and the drawing threads (the main
// thread and "t_WindowAutoUpdate") read the window table to draw, without
// locks; the fields they share are relaxed atomics (t_Relaxed). The flags
// below are std::atomic, relaxed, because every thread reads them; they stay
// single atomics (no record reset with = {}) since the reset clears the ready
// flag before it waits for the update thread to end.
// File-local with their routines: the drawing bursts (deferred.cpp, each held
// by one thread), the update thread's wake-up (update_thread.cpp, draw_lock),
// the installed mouse and menu hooks (keys.cpp, hook_lock). The event queues'
// state is events_state.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "terminal/window_types.h"

// The eight guest windows.
extern t_Window t_Windows[8];

// t_memory was filled and the window table set up (t_InitMemory).
extern std::atomic<bool> t_MemoryInitialized;
// Windows may be used; cleared first when the terminal is reset.
extern std::atomic<bool> t_TerminalReady;
extern std::atomic<uint8_t> t_MonitorWindow;  // 0xFF: none yet
extern std::atomic<bool> t_UpdateThreadStarted;
// The allocator's mark: blocks of t_memory are handed out below it.
extern std::atomic<int64_t> t_HighMemory;
