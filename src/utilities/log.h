// One door for every log line of the system: "routine: message", one write an
// event, never torn between threads.
#pragma once

#include <string>
#include <string_view>

// Writes "routine: message" and a line end.
void logline(std::string_view routine, std::string_view message);
// Writes "routine: message" without a line end (some messages are defined so).
void logtext(std::string_view routine, std::string_view message);

enum class LogSink { StandardOutput, StandardError, File, Capture, Silent };

// Where the log goes. Standard output is the default.
void log_tostdout();
void log_tostderr();
bool log_tofile(const std::string& path);  // appends; false when the file cannot be opened
// A log of this run alone, kept small: an older file at path is moved to
// path + ".old" first, and whenever the file grows past limit bytes it moves
// there again and a fresh one begins. False when the file cannot be opened.
bool log_tobounded(const std::string& path, long limit);
void log_silence();
// Every line also goes to standard error, wherever else the log goes.
void log_alsotostderr(bool on);
LogSink log_sink();

// Tests collect what was logged instead of printing it.
void log_capture_begin();
std::string log_captured();      // what was collected so far
std::string log_capture_end();   // returns what was collected and restores the previous sink
