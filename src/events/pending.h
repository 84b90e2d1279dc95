// Host events waiting for the run loops, as the processor owns them: a word of
// pending bits that the event queues set and clear, and the hook a run loop
// calls when it finds a menu or mouse bit after an instruction. Header-only
// and free of other includes, so that the queues need nothing else of the
// processor and the processor nothing of the queues.
#pragma once

#include <atomic>
#include <cstdint>

enum : uint8_t { CPU68_PENDING_KEY = 1, CPU68_PENDING_MOUSE = 2, CPU68_PENDING_MENU = 4, CPU68_PENDING_FILE = 8 };
// CPU68_PENDING_DEBUG: set while the debugger wants to see core 0 after
// every instruction (a step over or out, an instruction or time limit).
// CPU68_PENDING_BREAKPOINTS: set while breakpoints are set; after each of
// core 0's instructions the run loop looks its PC up in the processor's
// breakpoint filter (cpu/cpu.h) and calls the debugger only where one may be.
// The debugger owns both bits; the event queues leave them alone.
enum : uint8_t { CPU68_PENDING_DEBUG = 16, CPU68_PENDING_BREAKPOINTS = 32 };
// CPU68_PENDING_STOP: a Stop of core 0 (cpu68_StopCore): core 0 clears its
// running flag again itself between two instructions, so that a flag write
// of its own running at the same moment (SR read and written back) cannot
// undo the Stop. The processor owns it; a run starts with it clear.
enum : uint8_t { CPU68_PENDING_STOP = 64 };

// One word, so that a run loop asks for menu and mouse events with a single load.
inline std::atomic<uint8_t> cpu68_PendingBits{0};

// Serves the waiting menu and mouse events between two instructions; menu is
// the processor's menu handler. The event queues put theirs in place when the
// program loads, and start-up installs it again with the menu handler.
inline void (*cpu68_EventHook)(void (*menu)()) = nullptr;
