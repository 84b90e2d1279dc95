// The host without a display: views and windows are plain records, the main
// thread is whoever calls, the pasteboard is a string, and beeps and redraw
// requests are counted so that tests can see them.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "host/host.h"

struct host_Window {
  int Number = 0;
  host_Rect Frame;
  bool Visible = false;
  bool TitleVisible = true;
  std::string Title;
  host_Color Background;
  int FrontCount = 0;  // how often it was ordered to the front
};

struct host_View {
  int Number = 0;
  host_Window* Window = nullptr;
  std::atomic<int> Redraws{0};        // immediate redraws asked for
  std::atomic<int> DeferredRedraws{0};  // "needs display" marks
};

class HeadlessHost final : public Host {
 public:
  HeadlessHost();

  bool IsMainThread() override { return true; }
  void RunOnMainThread(const std::function<void()>& work) override;
  void PostToMainThread(std::function<void()> work) override;

  host_View* View(int window) override;
  host_Window* WindowOfView(host_View* view) override { return view ? view->Window : nullptr; }
  host_Window* ShellWindow(int window) override;

  host_Rect Frame(host_Window* window) override;
  void SetFrame(host_Window* window, host_Rect frame) override;
  host_Rect ScreenFrame(host_Window*) override { return Screen; }
  bool IsVisible(host_Window* window) override;
  void SetVisible(host_Window* window, bool visible) override;
  void OrderFront(host_Window* window) override;
  void SetTitle(host_Window* window, std::string_view title) override;
  void SetTitleVisible(host_Window* window, bool visible) override;
  void SetBackground(host_Window* window, host_Color color) override;
  int TitleBarHeight() override { return TitleBar; }

  void RequestRedraw(host_View* view, bool immediately) override;

  std::string PasteboardText() override;
  void SetPasteboardText(std::string_view text) override;
  void Beep() override { Beeps.fetch_add(1, std::memory_order_relaxed); }

  std::string ResourceFolder() override;
  std::string ApplicationPath() override;

  // Test controls.
  void RemoveView(int window);      // that guest window then has no view
  void RemoveShellWindow(int window);
  void SetResourceFolder(std::string folder);
  void SetApplicationPath(std::string path);
  std::string WindowTitle(int window);
  host_Window& WindowRecord(int window) { return windows_[window]; }
  host_View& ViewRecord(int window) { return views_[window]; }

  host_Rect Screen{0, 0, 1920, 1080};
  int TitleBar = 28;
  std::atomic<int> Beeps{0};
  // Called on every redraw request, as a real view would redraw (may be empty).
  std::function<void(int window, bool immediately)> OnRedraw;

 private:
  std::mutex lock_;
  host_Window windows_[13];
  host_View views_[8];
  bool has_view_[8];
  bool has_window_[13];
  std::string pasteboard_;
  std::string resources_;
  std::string application_ = "/usr/local/bin/qv64";
};
