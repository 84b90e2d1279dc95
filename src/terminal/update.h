// The window update thread: asks every auto-updating window's view to redraw at
// its refresh rate, never while the view is still presenting the last frame.
#pragma once

// The body of the thread.
void t_WindowAutoUpdateProcess();

// Starts the thread unless one has been started: the flag is taken before the
// thread exists, so two windows initialised at once start one thread between them.
void t_StartUpdateThread();

// Waits (a bounded time) until a running update thread has ended; for resets.
void t_WaitForUpdateThreadEnd();
