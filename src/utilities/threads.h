// Threads of the system: started with a chosen stack, numbered in start order,
// named for the loop they run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Starts a detached thread with at least stacksize bytes of stack (0: the
// platform's default) that runs the routine once. The thread's number is taken
// here, so threads are numbered in the order they were started. False (and a log
// line) when the platform cannot create the thread.
bool startprocess(std::function<void()> routine, std::size_t stacksize);

// Stack of a background task.
inline constexpr std::size_t background_stacksize = 0x80000;

// Runs the routine concurrently on a thread of its own with 512 KiB of stack;
// not waited for and never routed through the main thread.
bool startbackground(std::function<void()> routine);

// Sequence number of the calling thread: 1 for the main thread (the one that
// ran initqvtools, or the first to ask), 2 for the first thread started after
// it, then 3 and up. A thread not started here is numbered when it first asks.
std::int64_t threadnumber();

// Names the calling thread. The platform keeps at most 15 bytes, so the host
// name is cut (at a character boundary) while threadname() keeps it whole.
void setthreadname(std::string_view name);
// The name the calling thread gave itself, "" if none.
std::string threadname();

// Makes the calling thread the main thread (number 1) unless one is already
// numbered; start-up calls it.
void threads_Init();
// Forgets every number: the calling thread becomes 1 and the next started thread 2.
void threads_Reset();
