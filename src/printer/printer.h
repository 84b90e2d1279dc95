// The virtual printer: what the guest prints collects in a byte buffer, and a
// background thread copies it into the printer window at most ten times a second.
// The system console keeps a buffer of its own that only clearing touches.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "utilities/text.h"

// Runs work on the main thread and waits: directly when already there, else
// posted and polled every millisecond, so the main thread is never blocked
// waiting for the caller.
void p_OnMainPolled(const std::function<void()>& work);

// Prepares the printer window (ruler, plain text, empty) and starts the thread.
void p_InitPrinter();
// Starts the update thread unless it runs; the processor start-up calls it too.
void p_StartPrinterThread();
void p_SetRuler(std::string_view text);
// Replaces the printer view's text; the buffer is left alone.
void p_SetPrinter(std::string_view text);
// The printer view's text, "" when there is none.
std::string p_GetPrinter();
void p_PrinterAutoUpdateProcess();

// The printer device's side: append one byte, or a run of bytes.
void p_PrinterPut(uint8_t byte);
void p_PrinterWrite(const Text& text);
// A copy of the buffer, and the buffer's first byte taken out of it (-1: empty).
Text p_PrinterBuffer();
int p_PrinterTake();
// The buffer's last byte, -1 when it is empty.
int p_PrinterLastByte();
// Takes the buffer's first character as the window shows it: one UTF-8
// sequence when the buffer is valid UTF-8, otherwise one byte (Latin-1).
// Returns its code, -1 when the buffer is empty; the window catches up.
int64_t p_PrinterTakeCharacter();

// What the printer and console buffers and the pasteboard keep at most: the
// last 16 MiB, the oldest text dropping out as from a terminal's scroll-back.
inline constexpr size_t p_WindowTextLimit = size_t{16} << 20;
// How many bytes to drop from the front of a text so that about its last limit
// bytes stay, the cut falling on the start of a UTF-8 character: 0 until the
// text is a sixteenth over the limit, so the dropping is rare.
size_t p_TrimmedFront(const uint8_t* data, size_t size, size_t limit = p_WindowTextLimit);

// The printer file (--printer FILE): everything printed since it was set or
// the printer was last cleared, as UTF-8 with line feeds for the printer's
// line ends, however much the window has dropped. A new file is put in place
// at once (so a file that cannot be written is known at start), then appended
// to as the window is updated and at exit, and never cut short while the
// program runs; clearing the printer puts a new empty one in its place.
// False when the file cannot be written; "" stops it.
bool p_SetPrinterFile(const std::string& path);
// The final write at exit: what is still pending goes to the file, which takes
// nothing more afterwards.
void p_WritePrinterFile();

// The clear actions of the menu: view text and buffer. False when the view is
// missing (the caller reports it).
bool p_ClearPrinter();
bool p_ClearConsole();
void p_ConsolePut(uint8_t byte);
// Appends UTF-8 text to the console and has the console window show it; the
// updates of quick writes are merged, so the main thread is not flooded.
void p_ConsoleWrite(std::string_view text);
Text p_ConsoleBuffer();

// The printer window's and console window's whole text for the pasteboard.
std::string p_ViewText(int window);

// Set by the threads that print (the program thread or a core's) and read by
// "p_PrinterAutoUpdate", hence atomic; the buffers and the printer file stay
// in printer.cpp behind their locks.
extern std::atomic<bool> p_PrinterDirty;
extern std::atomic<int64_t> p_PrinterUpdateTime;  // milliseconds of host absolute time
extern std::atomic<bool> p_PrinterThreadRunning;

// Milliseconds since 1 January 2001, the host's absolute time.
int64_t p_AbsoluteMilliseconds();

// Stops the update thread (waiting a bounded time), empties both buffers and
// clears the flags: for tests.
void p_ResetPrinter();
