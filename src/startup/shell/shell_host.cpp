/*
 * Holds the shell host in an atomic pointer; installing null puts no_desktop back, so shell_host()
 * always has an object.
 */
#include "startup/shell/shell_host.h"

#include <atomic>

namespace {

shell_NoDesktop no_desktop;
std::atomic<shell_Host*> installed{&no_desktop};

}  // namespace

void shell_InstallHost(shell_Host* host) { installed.store(host ? host : &no_desktop, std::memory_order_relaxed); }
shell_Host& shell_host() { return *installed.load(std::memory_order_relaxed); }
