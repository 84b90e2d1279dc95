// What the shell needs from the desktop beyond the Host of host/host.h: the key
// window, pictures on the pasteboard, the open and save panels and the menu bar.
// The desktop host implements it; without one, nothing is in front and panels
// return nothing. Every call is made on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

class host_ShellHost {
 public:
  virtual ~host_ShellHost() = default;
  // Number (0..12) of the application's key window, -1 when none or unknown.
  virtual int FrontWindow() = 0;
  // Puts guest window n's picture on the pasteboard; false when it has none.
  virtual bool CopyPicture(int window) = 0;
  // Modal panels. Types: extensions separated by ","; "" allows every file.
  virtual std::vector<std::string> OpenPanel(const std::string& title, const std::string& message,
                                             const std::string& types, bool several, bool files, bool folders) = 0;
  virtual std::string SavePanel(const std::string& name, const std::string& title, const std::string& message,
                                const std::string& types) = 0;
  // The menu model changed (an item was removed): rebuild the menu bar from it.
  virtual void MenusChanged() = 0;
};

// The host without a desktop: nothing in front, no pictures, panels return
// nothing. Test doubles derive from it and override what they watch.
class host_NoDesktop : public host_ShellHost {
 public:
  int FrontWindow() override { return -1; }
  bool CopyPicture(int) override { return false; }
  std::vector<std::string> OpenPanel(const std::string&, const std::string&, const std::string&, bool, bool,
                                     bool) override {
    return {};
  }
  std::string SavePanel(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
  void MenusChanged() override {}
};

namespace host_detail {
inline host_NoDesktop no_desktop;
inline host_Slot<host_ShellHost> shell{&no_desktop};
}  // namespace host_detail

// nullptr puts back the host without a desktop.
inline void host_InstallShellHost(host_ShellHost* host) { host_detail::shell.Install(host); }
inline host_ShellHost& host_Shell() { return *host_detail::shell.Get(); }
