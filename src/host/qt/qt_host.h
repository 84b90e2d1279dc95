// The desktop host: the Host of host/host.h, the printer's text windows and the
// shell's desktop services, all with Qt widgets. Made on the main thread after
// the QApplication; every widget is touched on the main thread only.
#pragma once

#include <QObject>
#include <array>
#include <atomic>
#include <string>

#include "host/host.h"
#include "host/qt/text_window.h"
#include "host/qt/views.h"
#include "host/shell_host.h"
#include "host/text_windows.h"

class QtHost final : public Host, public host_TextWindows, public host_ShellHost {
 public:
  QtHost();
  ~QtHost() override;

  // Host
  bool IsMainThread() override;
  void RunOnMainThread(const std::function<void()>& work) override;
  void PostToMainThread(std::function<void()> work) override;
  host_View* View(int window) override;
  host_Window* WindowOfView(host_View* view) override;
  host_Window* ShellWindow(int window) override;
  host_Rect Frame(host_Window* window) override;
  void SetFrame(host_Window* window, host_Rect frame) override;
  host_Rect ScreenFrame(host_Window* window) override;
  bool IsVisible(host_Window* window) override;
  void SetVisible(host_Window* window, bool visible) override;
  void OrderFront(host_Window* window) override;
  void SetTitle(host_Window* window, std::string_view title) override;
  void SetTitleVisible(host_Window* window, bool visible) override;
  void SetBackground(host_Window* window, host_Color color) override;
  int TitleBarHeight() override;
  void RequestRedraw(host_View* view, bool immediately) override;
  std::string PasteboardText() override;
  void SetPasteboardText(std::string_view text) override;
  void Beep() override;
  void SetStatusLine(int window, std::string_view text) override;
  std::string ResourceFolder() override { return resources_; }
  std::string ApplicationPath() override { return application_; }

  // host_TextWindows
  bool HasTextView(int window) override;
  std::string ViewText(int window) override;
  void SetViewText(int window, std::string_view text) override;
  bool SetRulerText(int window, std::string_view text) override;
  void PlainTextSettings(int window) override;

  // host_ShellHost
  int FrontWindow() override;
  bool CopyPicture(int window) override;
  std::vector<std::string> OpenPanel(const std::string& title, const std::string& message, const std::string& types,
                                     bool several, bool files, bool folders) override;
  std::string SavePanel(const std::string& name, const std::string& title, const std::string& message,
                        const std::string& types) override;
  void MenusChanged() override;

  // The widgets, for the delegate and for tests.
  GuestWindow* Guest(int window) const { return window >= 0 && window < 8 ? guests_[size_t(window)] : nullptr; }
  GuestView* GuestViewOf(int window) const { return Guest(window) ? Guest(window)->View() : nullptr; }
  HostWindow* Window(int window) const;  // 0..12
  TextWindow* Text(int window) const;    // 8..10
  void SetResourceFolder(std::string folder);
  void SetApplicationPath(std::string path) { application_ = std::move(path); }
  int BeepCount() const { return beeps_.load(std::memory_order_relaxed); }

 private:
  HostWindow* window_of(host_Window* handle) const;
  int number_of(QWidget* window) const;

  std::array<GuestWindow*, 8> guests_{};
  std::array<HostWindow*, 5> shell_{};  // 8..12
  QObject* main_context_;
  std::string resources_;
  std::string application_;
  std::atomic<int> beeps_{0};  // beeps come from any thread
};

// The folder of fonts, ROM and sounds: $QV64_RESOURCES, the installed
// share/qv64 beside the program, or the build tree's resources.
std::string qt_FindResourceFolder();
