#include "printer/printer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/host.h"
#include "host/text_windows.h"
#include "utilities/files.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"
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

// The printer file and a lock that keeps two writers of it apart.
std::mutex file_lock;
std::string printer_file;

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

// The printer ends its lines with 13; the file is for host tools, which
// expect line feeds.
// Under file_lock.
void write_file_locked(std::string text) {
  if (printer_file.empty()) return;
  std::replace(text.begin(), text.end(), '\r', '\n');
  if (setstringtofile(printer_file, text) != 0) logline("p_WritePrinterFile", "Cannot write „" + printer_file + "“");
}

void write_file(std::string text) {
  std::lock_guard guard(file_lock);
  write_file_locked(std::move(text));
}

}  // namespace

bool p_SetPrinterFile(const std::string& path) {
  std::lock_guard guard(file_lock);
  printer_file = path;
  if (path.empty()) return true;
  // Made at once, so a file that cannot be written is known at start.
  if (setstringtofile(path, "") == 0) return true;
  printer_file.clear();
  return false;
}

void p_WritePrinterFile() {
  std::string text = texttostring(p_PrinterBuffer());
  std::lock_guard guard(file_lock);
  write_file_locked(std::move(text));
  // The file is final now: a late copy of the update thread, cut short by the
  // end of the process between emptying the file and writing it, would leave
  // it empty.
  printer_file.clear();
}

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
  std::string copy(text);
  p_OnMainPolled([&copy] { host_TextWindowsInstalled()->SetViewText(host_PrinterWindow, copy); });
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
      write_file(text);
      p_PrinterUpdateTime.store(now, std::memory_order_relaxed);
    }
  }
  p_PrinterThreadRunning.store(false, std::memory_order_relaxed);
  logline("p_PrinterAutoUpdateProcess", "End.");
  loop_alive.store(false);
}

void p_PrinterPut(uint8_t byte) {
  {
    std::lock_guard guard(buffer_lock);
    printer_buffer.Elements.push_back(byte);
  }
  p_PrinterDirty.store(true, std::memory_order_relaxed);
  wake_update_thread();
}

void p_PrinterWrite(const Text& text) {
  {
    std::lock_guard guard(buffer_lock);
    printer_buffer.Elements.insert(printer_buffer.Elements.end(), text.Elements.begin(), text.Elements.end());
  }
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
}

void p_ConsoleWrite(std::string_view text) {
  {
    std::lock_guard guard(buffer_lock);
    console_buffer.Elements.insert(console_buffer.Elements.end(), text.begin(), text.end());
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

// Empties a text window and its buffer; false when the window has no text view.
bool clear_view(int window, Text& buffer) {
  bool present = false;
  p_OnMainPolled([&present, window] {
    auto* windows = host_TextWindowsInstalled();
    present = windows->HasTextView(window);
    if (present) windows->SetViewText(window, "");
  });
  if (!present) return false;
  std::lock_guard guard(buffer_lock);
  buffer.Elements.clear();
  return true;
}

}  // namespace

bool p_ClearPrinter() {
  const bool present = clear_view(host_PrinterWindow, printer_buffer);
  if (present) write_file("");
  return present;
}
bool p_ClearConsole() { return clear_view(host_ConsoleWindow, console_buffer); }

void p_ResetPrinter() {
  p_PrinterThreadRunning.store(false);
  wake_update_thread();
  for (int i = 0; i < 2000 && loop_alive.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::lock_guard guard(buffer_lock);
  printer_buffer.Elements.clear();
  console_buffer.Elements.clear();
  p_PrinterDirty.store(false);
  p_PrinterUpdateTime.store(0);
  std::lock_guard file_guard(file_lock);
  printer_file.clear();
}
