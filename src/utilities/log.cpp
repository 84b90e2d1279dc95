#include "utilities/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Any thread logs; the sink, the log file and the captured text are touched
// only under this lock.
std::mutex log_lock;
LogSink sink = LogSink::StandardOutput;
LogSink sink_before_capture = LogSink::StandardOutput;
std::FILE* log_file = nullptr;
std::string captured;
bool mirror = false;
// A bounded log file: its path and size limit (0: unbounded) and the bytes written so far.
std::string bounded_path;
long bounded_limit = 0;
long bounded_written = 0;

// Moves a full bounded log aside and starts a fresh one; under log_lock.
void rotate() {
  std::fclose(log_file);
  std::rename(bounded_path.c_str(), (bounded_path + ".old").c_str());
  log_file = std::fopen(bounded_path.c_str(), "w");
  bounded_written = 0;
}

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
    case LogSink::Silent: break;
  }
  if (mirror && out != stderr) {
    std::fwrite(event.data(), 1, event.size(), stderr);
    std::fflush(stderr);
  }
  if (!out) return;
  if (out == log_file && bounded_limit > 0) {
    if (bounded_written > 0 && bounded_written + long(event.size()) > bounded_limit) {
      rotate();
      if (!log_file) return;
      out = log_file;
    }
    bounded_written += long(event.size());
  }
  std::fwrite(event.data(), 1, event.size(), out);
  std::fflush(out);
}

void close_file() {
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
  bounded_limit = 0;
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

bool log_tobounded(const std::string& path, long limit) {
  std::string old = path + ".old";
  std::rename(path.c_str(), old.c_str());
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::lock_guard guard(log_lock);
  close_file();
  log_file = f;
  sink = LogSink::File;
  bounded_path = path;
  bounded_limit = limit;
  bounded_written = 0;
  return true;
}

void log_alsotostderr(bool on) {
  std::lock_guard guard(log_lock);
  mirror = on;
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
