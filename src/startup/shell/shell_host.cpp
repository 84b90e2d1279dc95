#include "startup/shell/shell_host.h"

#include <atomic>

namespace {

class NoDesktop final : public shell_Host {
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

NoDesktop no_desktop;
std::atomic<shell_Host*> installed{&no_desktop};

}  // namespace

void shell_InstallHost(shell_Host* host) { installed.store(host ? host : &no_desktop, std::memory_order_relaxed); }
shell_Host& shell_host() { return *installed.load(std::memory_order_relaxed); }
