/*
 * Sends each log event to the one current sink: a standard stream, an appended file, a string in
 * memory or nowhere. The event is assembled first, then delivered under the lock that the sink
 * switches also take, so an event goes entirely to one sink. Capturing remembers the sink it
 * replaced and leaves an open log file open, so that logging can resume there afterwards.
 */
#include "utilities/log.h"

#include <cstdio>
#include <mutex>

namespace {

// Any thread logs; the sink, the log file and the captured text are touched
// only under this lock.
std::mutex log_lock;
LogSink sink = LogSink::StandardOutput;
LogSink sink_before_capture = LogSink::StandardOutput;
std::FILE* log_file = nullptr;
std::string captured;

void write_event(std::string_view routine, std::string_view message, bool line_end) {
  std::string event;
  event.reserve(routine.size() + message.size() + 3);
  event.append(routine).append(": ").append(message);
  if (line_end) event.push_back('\n');

  std::lock_guard guard(log_lock);
  std::FILE* out = nullptr;
  switch (sink) {
    case LogSink::StandardOutput: out = stdout; break;
    case LogSink::StandardError: out = stderr; break;
    case LogSink::File: out = log_file; break;
    case LogSink::Capture: captured += event; return;
    case LogSink::Silent: return;
  }
  if (!out) return;
  std::fwrite(event.data(), 1, event.size(), out);
  std::fflush(out);
}

// Call with log_lock held; it does not lock by itself, since the mutex is not recursive and the
// callers already own it.
void close_file() {
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
}

}  // namespace

void logline(std::string_view routine, std::string_view message) { write_event(routine, message, true); }
void logtext(std::string_view routine, std::string_view message) { write_event(routine, message, false); }

void log_tostdout() {
  std::lock_guard guard(log_lock);
  close_file();
  sink = LogSink::StandardOutput;
}

void log_tostderr() {
  std::lock_guard guard(log_lock);
  close_file();
  sink = LogSink::StandardError;
}

bool log_tofile(const std::string& path) {
  // Opened before anything is changed, so on failure the previous sink and its file carry on.
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  std::lock_guard guard(log_lock);
  close_file();
  log_file = f;
  sink = LogSink::File;
  return true;
}

void log_silence() {
  std::lock_guard guard(log_lock);
  close_file();
  sink = LogSink::Silent;
}

LogSink log_sink() {
  std::lock_guard guard(log_lock);
  return sink;
}

void log_capture_begin() {
  std::lock_guard guard(log_lock);
  // A second begin must not save Capture as the sink to return to, or the end would never leave
  // capturing. It does discard the text collected so far.
  if (sink != LogSink::Capture) sink_before_capture = sink;
  sink = LogSink::Capture;
  captured.clear();
}

std::string log_captured() {
  std::lock_guard guard(log_lock);
  return captured;
}

std::string log_capture_end() {
  std::lock_guard guard(log_lock);
  std::string out;
  out.swap(captured);
  // A sink chosen during the capture is kept; only one still set to Capture is put back.
  if (sink == LogSink::Capture) sink = sink_before_capture;
  return out;
}
