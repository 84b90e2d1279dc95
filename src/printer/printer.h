// The virtual printer: what the guest prints collects in a byte buffer, and a
// background thread copies it into the printer window at most ten times a second.
// The system console keeps a buffer of its own that only clearing touches.
#pragma once

#include <atomic>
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

// The printer file (--printer FILE): the buffer's text is also written there,
// as UTF-8 with line feeds for the printer's line ends, whenever the window is updated, when the printer is cleared, and
// by p_WritePrinterFile. False when the file cannot be written; "" stops it.
bool p_SetPrinterFile(const std::string& path);
// Writes the buffer to the printer file now, if there is one, and writes it
// no more: the last write, at exit.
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
