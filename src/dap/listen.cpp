/*
 * Opens a loopback TCP socket and takes a single client from it. dap_Listen reports failure
 * through Error and leaves Fd at -1; dap_Accept needs a listener that succeeded and closes it
 * whatever the outcome. The connected descriptor is the caller's to close.
 */
#include "dap/listen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string where(int port) { return "127.0.0.1:" + std::to_string(port); }

}  // namespace

dap_Listener dap_Listen(int port) {
  dap_Listener l;
  if (port < 0 || port > 65535) {
    l.Error = "the port " + std::to_string(port) + " is not 0 to 65535";
    return l;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    l.Error = std::string("cannot open a socket: ") + std::strerror(errno);
    return l;
  }
  // A port just left by an earlier session can be taken again at once.
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
    l.Error = "cannot listen on " + where(port) + ": " + std::strerror(errno);
    // Closed only after the message is built, since close may overwrite errno.
    close(fd);
    return l;
  }
  socklen_t size = sizeof address;
  // For port 0 the system picks the number during bind, so it is read back from the socket.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  l.Fd = fd;
  l.Port = ntohs(address.sin_port);
  return l;
}

int dap_Accept(dap_Listener& listener, std::string& error) {
  int client = -1;
  for (;;) {
    client = accept4(listener.Fd, nullptr, nullptr, SOCK_CLOEXEC);
    // A signal that interrupts the wait is no failure: accept again.
    if (client >= 0 || errno != EINTR) break;
  }
  if (client < 0) error = "cannot take the client on " + where(listener.Port) + ": " + std::strerror(errno);
  close(listener.Fd);
  listener.Fd = -1;
  if (client >= 0) {
    // Answers are small and a client waits for each one.
    int on = 1;
    // Otherwise a small write could be held back until earlier data is acknowledged.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return client;
}
