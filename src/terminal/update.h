// The window update thread: asks every auto-updating window's view to redraw at
// its refresh rate, never while the view is still presenting the last frame.
// While the program thread waits for input it changes no window: then the
// windows are drawn once more and the thread sleeps until the wait ends.
#pragma once

#include <cstdint>

// The body of the thread.
void t_WindowAutoUpdateProcess();

// Starts the thread unless one has been started: the flag is taken before the
// thread exists, so two windows initialised at once start one thread between them.
void t_StartUpdateThread();

// Waits (a bounded time) until a running update thread has ended; for resets.
void t_WaitForUpdateThreadEnd();

// The line editors' waits for a key or an event begin and end here.
void t_SetInputWait(bool waiting);
bool t_InputWaiting();
// Counts every change of the input wait and every t_WakeDrawers(): those that
// draw windows (the update thread, the terminal front end) read it before they
// draw and, while the program waits for input, sleep in t_WaitForDrawing until
// it moves on. t_WakeDrawers is for anything else they must see (a resize, the end).
uint64_t t_DrawGeneration();
void t_WakeDrawers();
void t_WaitForDrawing(uint64_t seen);
