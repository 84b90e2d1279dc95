// The adapter on a TCP port: one client, on the loopback interface only, so
// that nothing beyond this computer can reach the machine.
#pragma once

#include <string>

struct dap_Listener {
  int Fd = -1;        // the listening socket; -1 when it could not be opened
  int Port = 0;       // the port it listens on (the one chosen when 0 was asked for)
  std::string Error;  // why it could not be opened
};

// Listens on 127.0.0.1:port; port 0 takes any free port.
dap_Listener dap_Listen(int port);
// Waits for the one client and closes the listener: a second client is
// refused by the system. The connection, or -1 with the reason in error.
int dap_Accept(dap_Listener& listener, std::string& error);
