// The adapter's port: loopback only, the chosen port reported, one client,
// and a port that is taken refused with the reason.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dap/listen.h"

namespace {

// A connection to 127.0.0.1:port, or -1 when it is refused.
int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  close(fd);
  return -1;
}

TEST(DapListen, AnyFreePortOnLoopbackOnlyThenOneClient) {
  dap_Listener l = dap_Listen(0);
  ASSERT_GE(l.Fd, 0) << l.Error;
  ASSERT_GT(l.Port, 0);
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  ASSERT_EQ(getsockname(l.Fd, reinterpret_cast<sockaddr*>(&bound), &size), 0);
  EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
  EXPECT_EQ(ntohs(bound.sin_port), l.Port);

  // Taken while it listens.
  dap_Listener again = dap_Listen(l.Port);
  EXPECT_EQ(again.Fd, -1);
  EXPECT_NE(again.Error.find("cannot listen on 127.0.0.1:" + std::to_string(l.Port) + ": "), std::string::npos)
      << again.Error;

  int client = connect_to(l.Port);
  ASSERT_GE(client, 0);
  std::string why;
  int served = dap_Accept(l, why);
  ASSERT_GE(served, 0) << why;
  EXPECT_EQ(l.Fd, -1);
  ASSERT_EQ(write(client, "ping", 4), 4);
  char got[4] = {};
  ASSERT_EQ(read(served, got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "ping");
  // The one client is in: the port takes no other.
  EXPECT_EQ(connect_to(l.Port), -1);
  close(client);
  close(served);
}

TEST(DapListen, PortsOutsideTheRangeAreRefused) {
  for (int port : {-1, 65536}) {
    dap_Listener l = dap_Listen(port);
    EXPECT_EQ(l.Fd, -1) << port;
    EXPECT_EQ(l.Error, "the port " + std::to_string(port) + " is not 0 to 65535");
  }
}

}  // namespace
