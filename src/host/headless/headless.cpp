/*
 * Keeps windows and views as records in fixed arrays and hands out pointers into them as the
 * opaque handles. One mutex guards the window fields, the presence flags and the strings, while
 * the redraw counters are atomic and need no lock. Setters ignore a null handle and getters answer
 * it with an empty value, so a caller may pass on the result of a failed lookup.
 */
#include "host/headless/headless.h"

HeadlessHost::HeadlessHost() {
  // Windows 0..12 all exist at first, but just 0..7 get a view; 8..12 are the shell's windows.
  for (int n = 0; n < 13; ++n) {
    windows_[n].Number = n;
    windows_[n].Frame = {100, 100, 640, 480};
    has_window_[n] = true;
  }
  for (int n = 0; n < 8; ++n) {
    views_[n].Number = n;
    views_[n].Window = &windows_[n];
    has_view_[n] = true;
  }
}

// There is no event loop: the caller is the main thread.
void HeadlessHost::RunOnMainThread(const std::function<void()>& work) { work(); }
// Runs the work before returning, so the caller must not hold a lock that the work takes.
void HeadlessHost::PostToMainThread(std::function<void()> work) { work(); }

host_View* HeadlessHost::View(int window) {
  if (window < 0 || window > 7) return nullptr;
  std::lock_guard guard(lock_);
  return has_view_[window] ? &views_[window] : nullptr;
}

host_Window* HeadlessHost::ShellWindow(int window) {
  if (window < 0 || window > 12) return nullptr;
  std::lock_guard guard(lock_);
  return has_window_[window] ? &windows_[window] : nullptr;
}

host_Rect HeadlessHost::Frame(host_Window* window) {
  std::lock_guard guard(lock_);
  return window ? window->Frame : host_Rect{};
}

void HeadlessHost::SetFrame(host_Window* window, host_Rect frame) {
  std::lock_guard guard(lock_);
  if (window) window->Frame = frame;
}

bool HeadlessHost::IsVisible(host_Window* window) {
  std::lock_guard guard(lock_);
  return window && window->Visible;
}

void HeadlessHost::SetVisible(host_Window* window, bool visible) {
  std::lock_guard guard(lock_);
  if (window) window->Visible = visible;
}

void HeadlessHost::OrderFront(host_Window* window) {
  std::lock_guard guard(lock_);
  if (window) ++window->FrontCount;
}

void HeadlessHost::SetTitle(host_Window* window, std::string_view title) {
  std::lock_guard guard(lock_);
  if (window) window->Title = title;
}

void HeadlessHost::SetTitleVisible(host_Window* window, bool visible) {
  std::lock_guard guard(lock_);
  if (window) window->TitleVisible = visible;
}

void HeadlessHost::SetBackground(host_Window* window, host_Color color) {
  std::lock_guard guard(lock_);
  if (window) window->Background = color;
}

// Takes no lock: OnRedraw may call back into this host, and lock_ is not recursive, so holding it
// here would deadlock.
void HeadlessHost::RequestRedraw(host_View* view, bool immediately) {
  if (!view) return;
  (immediately ? view->Redraws : view->DeferredRedraws).fetch_add(1, std::memory_order_relaxed);
  if (OnRedraw) OnRedraw(view->Number, immediately);
}

std::string HeadlessHost::PasteboardText() {
  std::lock_guard guard(lock_);
  return pasteboard_;
}

void HeadlessHost::SetPasteboardText(std::string_view text) {
  std::lock_guard guard(lock_);
  pasteboard_ = text;
}

std::string HeadlessHost::ResourceFolder() {
  std::lock_guard guard(lock_);
  return resources_;
}

std::string HeadlessHost::ApplicationPath() {
  std::lock_guard guard(lock_);
  return application_;
}

// Clears the flag and leaves the record in place, so pointers handed out earlier stay valid while
// later lookups give nullptr.
void HeadlessHost::RemoveView(int window) {
  std::lock_guard guard(lock_);
  if (window >= 0 && window < 8) has_view_[window] = false;
}

void HeadlessHost::RemoveShellWindow(int window) {
  std::lock_guard guard(lock_);
  if (window >= 0 && window < 13) has_window_[window] = false;
}

void HeadlessHost::SetResourceFolder(std::string folder) {
  std::lock_guard guard(lock_);
  resources_ = std::move(folder);
  // Callers append file names directly, so "/opt/res" becomes "/opt/res/"; an empty folder stays
  // empty rather than turning into the root.
  if (!resources_.empty() && resources_.back() != '/') resources_ += '/';
}

void HeadlessHost::SetApplicationPath(std::string path) {
  std::lock_guard guard(lock_);
  application_ = std::move(path);
}

std::string HeadlessHost::WindowTitle(int window) {
  std::lock_guard guard(lock_);
  return windows_[window].Title;
}
