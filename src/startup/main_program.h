// The program thread: start-up of the emulated computer, the ROM run and the
// monitor loop in window 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Resets the emulated computer: memory, the ROM image, core 0's handler table
// and registers. True only when loadRom is set and the ROM was found and loaded.
bool cpu65_Init(bool loadRom);

// The body of the program thread: the monitor session, then the end of the thread.
void MainProgram();

// Window 0, the printer, the computer, the coprocessor, the dialogs and the
// ROM run: everything of the session before its first line.
void startup_StartMachine();

// Window 0, the printer, the computer, the ROM run and the monitor loop until
// the line "q" (or the end of the input); returns instead of ending the thread.
void startup_MonitorSession();

// Everything the session prints into window 0, as terminal bytes, for front
// ends that show it elsewhere as well (the batch front end's standard output).
using startup_TranscriptRoutine = std::function<void(const std::vector<uint8_t>& bytes)>;
void startup_SetTranscript(startup_TranscriptRoutine transcript);

// The keyboard has nothing more to give: once the queued keys are taken and
// their lines have run, the session ends as after the line "q". Safe from any thread.
void startup_EndOfInput();

// Whether a line ends the monitor loop: "q" or "Q", nothing else.
bool startup_IsQuitLine(const std::string& line);

// The ROM image's file name in the resource folder.
inline constexpr const char* startup_RomName = "ZolROM68.obj";
// The monitor window's font, in the resource folder too.
inline constexpr const char* startup_MonitorFontName = "MenloRegular 16x32.font";

// Process-wide state back to the start (tests).
void startup_Reset();
