#include "printer/printer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/host.h"
#include "host/text_windows.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"
#include "utilities/replace_file.h"
#include "utilities/threads.h"
#include "utilities/utf8.h"

std::atomic<bool> p_PrinterDirty{false};
std::atomic<int64_t> p_PrinterUpdateTime{0};
std::atomic<bool> p_PrinterThreadRunning{false};

namespace {

// The buffers are appended to by the program or a core thread while the update
// thread copies them; a growing vector cannot be read during a reallocation, so
// each buffer has a small lock.
std::mutex buffer_lock;
Text printer_buffer;
Text console_buffer;

// The printer file. What is printed collects in file_pending (under
// buffer_lock) while file_wanted is set; whoever writes holds file_lock, so
// one writer at a time appends to the open file. The final write at exit seals
// it: the update thread, still running while the process ends, can no longer
// touch it.
std::mutex file_lock;
std::string printer_file;
int file_fd = -1;
bool file_sealed = false;
// The end of the last write that may belong to the next one: a UTF-8
// character or a text escape cut in two.
Text file_held;
Text file_pending;
std::atomic<bool> file_wanted{false};
// Set (under buffer_lock) from the moment a clear empties the buffer until the
// file is new: bytes printed meanwhile wait for the new file.
bool file_stale = false;

// Set while an update of the console window is posted and not yet done.
std::atomic<bool> console_update_posted{false};

// True from the thread's first line to its last, so a reset can wait for it.
std::atomic<bool> loop_alive{false};

constexpr int64_t update_interval_ms = 101;

// The update thread sleeps until the buffer is dirty or the thread is to end.
std::mutex wake_lock;
// Never destroyed: detached threads may still wait on it as the process ends.
std::condition_variable& wake = *new std::condition_variable;

void wake_update_thread() {
  { std::lock_guard guard(wake_lock); }
  wake.notify_all();
}

bool check_view(const char* routine) {
  if (host_TextWindowsInstalled()->HasTextView(host_PrinterWindow)) return true;
  logline(routine, "Virtual printer window is nil, resource undefined.");
  return false;
}

// What may wait for the file before the printing thread writes it itself:
// a guest printing faster than the update thread runs must not pile it up.
constexpr size_t file_pending_limit = size_t{1} << 20;

// Bytes printed, kept for the file as well as for the window (buffer_lock
// held); true when the file should be written now.
bool keep_for_file(const uint8_t* data, size_t count) {
  if (!file_wanted.load(std::memory_order_relaxed)) return false;
  file_pending.Elements.insert(file_pending.Elements.end(), data, data + count);
  return file_pending.Elements.size() >= file_pending_limit;
}

// Where a run of printed bytes may be cut without splitting a character: before
// a trailing UTF-8 sequence that is not complete yet, or before an escape
// (ESC hhhh GS) that has not all come.
size_t whole_prefix(const std::vector<uint8_t>& e) {
  size_t n = e.size();
  for (size_t back = 1; back <= 5 && back <= n; ++back)
    if (e[n - back] == textescape_begin) return n - back;
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    uint8_t b = e[n - back];
    if ((b & 0xC0) == 0x80) continue;
    size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return need > back ? n - back : n;
  }
  return n;
}

// Appends what was printed since the last write (file_lock held). The printer
// ends its lines with 13; the file is for host tools, which expect line feeds.
void append_to_file(bool final) {
  if (file_fd < 0 || file_sealed) return;
  Text chunk;
  {
    std::lock_guard guard(buffer_lock);
    if (file_stale) return;
    chunk.Elements.swap(file_pending.Elements);
  }
  if (!file_held.Elements.empty()) {
    chunk.Elements.insert(chunk.Elements.begin(), file_held.Elements.begin(), file_held.Elements.end());
    file_held.Elements.clear();
  }
  size_t whole = final ? chunk.Elements.size() : whole_prefix(chunk.Elements);
  file_held.Elements.assign(chunk.Elements.begin() + std::ptrdiff_t(whole), chunk.Elements.end());
  chunk.Elements.resize(whole);
  if (chunk.Elements.empty()) return;
  std::string text = texttostring(chunk);
  std::replace(text.begin(), text.end(), '\r', '\n');
  for (size_t at = 0; at < text.size();) {
    ssize_t done = write(file_fd, text.data() + at, text.size() - at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      logline("p_WritePrinterFile", std::string("Cannot write „") + printer_file + "“: Error #" + std::strerror(errno));
      return;
    }
    at += size_t(done);
  }
}

void write_file(bool final) {
  std::lock_guard guard(file_lock);
  append_to_file(final);
  if (final) file_sealed = true;
}

// A new empty printer file in place of the old one (file_lock held); false when
// it cannot be made.
bool fresh_file() {
  if (file_fd >= 0) close(file_fd);
  file_fd = -1;
  file_held.Elements.clear();
  if (printer_file.empty()) return true;
  int fd = replacefile_open("p_SetPrinterFile", printer_file);
  if (fd < 0) return false;
  file_fd = fd;
  return true;
}

// Keeps the last p_WindowTextLimit bytes of a buffer (buffer_lock held).
void trim(Text& buffer) {
  size_t drop = p_TrimmedFront(buffer.Elements.data(), buffer.Elements.size());
  if (drop > 0) buffer.Elements.erase(buffer.Elements.begin(), buffer.Elements.begin() + std::ptrdiff_t(drop));
}

}  // namespace

size_t p_TrimmedFront(const uint8_t* data, size_t size, size_t limit) {
  if (size <= limit + limit / 16) return 0;
  size_t drop = size - limit;
  while (drop < size && (data[drop] & 0xC0) == 0x80) ++drop;
  return drop;
}

bool p_SetPrinterFile(const std::string& path) {
  std::lock_guard guard(file_lock);
  printer_file = path;
  file_sealed = false;
  {
    std::lock_guard buffer_guard(buffer_lock);
    file_pending.Elements.clear();
  }
  bool made = fresh_file();
  if (!made) printer_file.clear();
  file_wanted.store(!printer_file.empty(), std::memory_order_relaxed);
  return made;
}

void p_WritePrinterFile() { write_file(true); }

int64_t p_AbsoluteMilliseconds() {
  using namespace std::chrono;
  constexpr int64_t seconds_1970_to_2001 = 978307200;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() - seconds_1970_to_2001 * 1000;
}

void p_InitPrinter() {
  if (!check_view("p_InitPrinter")) return;
  p_OnMainPolled([] {
    p_SetRuler(ruler(160, false, true));
    auto* windows = host_TextWindowsInstalled();
    windows->PlainTextSettings(host_PrinterWindow);
    windows->SetViewText(host_PrinterWindow, "");
  });
  {
    std::lock_guard guard(buffer_lock);
    printer_buffer.Elements.clear();
  }
  p_StartPrinterThread();
}

void p_StartPrinterThread() {
  // The flag is taken before the thread exists: two quick callers start one thread.
  bool expected = false;
  if (!p_PrinterThreadRunning.compare_exchange_strong(expected, true)) return;
  loop_alive.store(true);
  if (!startbackground(p_PrinterAutoUpdateProcess)) {
    loop_alive.store(false);
    p_PrinterThreadRunning.store(false);
  }
}

void p_SetRuler(std::string_view text) {
  std::string copy(text);
  p_OnMainPolled([&copy] {
    if (!host_TextWindowsInstalled()->SetRulerText(host_PrinterWindow, copy))
      logline("p_SetRuler", "Virtual printer window is nil, resource undefined.");
  });
}

void p_SetPrinter(std::string_view text) {
  if (!check_view("p_SetPrinter")) return;
  // The caller waits until the main thread is done with the text.
  p_OnMainPolled([text] { host_TextWindowsInstalled()->SetViewText(host_PrinterWindow, text); });
}

std::string p_GetPrinter() {
  if (!check_view("p_GetPrinter")) return {};
  return p_ViewText(host_PrinterWindow);
}

std::string p_ViewText(int window) {
  std::string text;
  p_OnMainPolled([&text, window] { text = host_TextWindowsInstalled()->ViewText(window); });
  return text;
}

void p_PrinterAutoUpdateProcess() {
  loop_alive.store(true);
  auto number = threadnumber();
  logline("p_PrinterAutoUpdateProcess", "Start as thread #" + std::to_string(number));
  if (number >= 3) setthreadname("p_PrinterAutoUpdate");
  p_PrinterThreadRunning.store(true, std::memory_order_relaxed);
  while (p_PrinterThreadRunning.load(std::memory_order_relaxed)) {
    {
      std::unique_lock guard(wake_lock);
      wake.wait(guard, [] {
        return p_PrinterDirty.load(std::memory_order_relaxed) || !p_PrinterThreadRunning.load(std::memory_order_relaxed);
      });
    }
    auto now = p_AbsoluteMilliseconds();
    int64_t since = now - p_PrinterUpdateTime.load(std::memory_order_relaxed);
    if (since < update_interval_ms) {
      // At most one copy per interval, however fast the bytes come.
      std::this_thread::sleep_for(std::chrono::milliseconds(update_interval_ms - since));
      continue;
    }
    if (p_PrinterDirty.load(std::memory_order_relaxed)) {
      // Cleared before the copy: a byte appended meanwhile sets it again.
      p_PrinterDirty.store(false, std::memory_order_relaxed);
      const std::string text = texttostring(p_PrinterBuffer());
      p_SetPrinter(text);
      write_file(false);
      p_PrinterUpdateTime.store(now, std::memory_order_relaxed);
    }
  }
  p_PrinterThreadRunning.store(false, std::memory_order_relaxed);
  logline("p_PrinterAutoUpdateProcess", "End.");
  loop_alive.store(false);
}

void p_PrinterPut(uint8_t byte) {
  bool write_now = false;
  {
    std::lock_guard guard(buffer_lock);
    printer_buffer.Elements.push_back(byte);
    write_now = keep_for_file(&byte, 1);
    trim(printer_buffer);
  }
  if (write_now) write_file(false);
  p_PrinterDirty.store(true, std::memory_order_relaxed);
  wake_update_thread();
}

void p_PrinterWrite(const Text& text) {
  bool write_now = false;
  {
    std::lock_guard guard(buffer_lock);
    printer_buffer.Elements.insert(printer_buffer.Elements.end(), text.Elements.begin(), text.Elements.end());
    write_now = keep_for_file(text.Elements.data(), text.Elements.size());
    trim(printer_buffer);
  }
  if (write_now) write_file(false);
  p_PrinterDirty.store(true, std::memory_order_relaxed);
  wake_update_thread();
}

Text p_PrinterBuffer() {
  std::lock_guard guard(buffer_lock);
  return printer_buffer;
}

int p_PrinterTake() {
  std::lock_guard guard(buffer_lock);
  if (printer_buffer.Elements.empty()) return -1;
  int byte = printer_buffer.Elements.front();
  printer_buffer.Elements.erase(printer_buffer.Elements.begin());
  return byte;
}

int p_PrinterLastByte() {
  std::lock_guard guard(buffer_lock);
  return printer_buffer.Elements.empty() ? -1 : printer_buffer.Elements.back();
}

int64_t p_PrinterTakeCharacter() {
  int64_t code = -1;
  {
    std::lock_guard guard(buffer_lock);
    auto& e = printer_buffer.Elements;
    if (e.empty()) return -1;
    size_t length = 1;
    code = e.front();
    if (utf8_valid(e.data(), e.size())) {
      length = 0;
      code = static_cast<int64_t>(utf8_next(std::string_view(reinterpret_cast<const char*>(e.data()), e.size()), length));
    }
    e.erase(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(length));
  }
  p_PrinterDirty.store(true, std::memory_order_relaxed);
  return code;
}

void p_ConsolePut(uint8_t byte) {
  std::lock_guard guard(buffer_lock);
  console_buffer.Elements.push_back(byte);
  trim(console_buffer);
}

void p_ConsoleWrite(std::string_view text) {
  {
    std::lock_guard guard(buffer_lock);
    console_buffer.Elements.insert(console_buffer.Elements.end(), text.begin(), text.end());
    trim(console_buffer);
  }
  if (console_update_posted.exchange(true)) return;
  host().PostToMainThread([] {
    console_update_posted.store(false);
    auto* windows = host_TextWindowsInstalled();
    if (windows->HasTextView(host_ConsoleWindow)) windows->SetViewText(host_ConsoleWindow, texttostring(p_ConsoleBuffer()));
  });
}

Text p_ConsoleBuffer() {
  std::lock_guard guard(buffer_lock);
  return console_buffer;
}

namespace {

// Empties a text window and its buffer (and what of it still waits for the
// printer file); false when the window has no text view.
bool clear_view(int window, Text& buffer, Text* pending) {
  bool present = false;
  p_OnMainPolled([&present, window] {
    auto* windows = host_TextWindowsInstalled();
    present = windows->HasTextView(window);
    if (present) windows->SetViewText(window, "");
  });
  if (!present) return false;
  std::lock_guard guard(buffer_lock);
  buffer.Elements.clear();
  if (pending) {
    pending->Elements.clear();
    file_stale = true;
  }
  return true;
}

}  // namespace

bool p_ClearPrinter() {
  // The view is cleared on the main thread, which must not wait for file_lock meanwhile.
  const bool present = clear_view(host_PrinterWindow, printer_buffer, &file_pending);
  if (!present) return false;
  std::lock_guard guard(file_lock);
  if (!file_sealed && !printer_file.empty()) fresh_file();
  std::lock_guard buffer_guard(buffer_lock);
  file_stale = false;
  return true;
}
bool p_ClearConsole() { return clear_view(host_ConsoleWindow, console_buffer, nullptr); }

void p_ResetPrinter() {
  p_PrinterThreadRunning.store(false);
  wake_update_thread();
  for (int i = 0; i < 2000 && loop_alive.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::lock_guard file_guard(file_lock);
  printer_file.clear();
  file_sealed = false;
  file_wanted.store(false);
  fresh_file();
  std::lock_guard guard(buffer_lock);
  printer_buffer.Elements.clear();
  console_buffer.Elements.clear();
  file_pending.Elements.clear();
  file_stale = false;
  p_PrinterDirty.store(false);
  p_PrinterUpdateTime.store(0);
}
