// A loopback port whose listen backlog is full: a connect to it hangs until
// the kernel gives up (minutes), as with a host that drops packets.
//
//   FullBacklogPort first;                              // 127.0.0.1, ephemeral port
//   FullBacklogPort second("127.0.0.2", first.port());  // the same port elsewhere
//   FullBacklogPort once("127.0.0.3", 0, false);        // takes one connection first
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "rpc/gui_rpc_client.h"

class FullBacklogPort {
  public:
    // On address (any 127.0.0.x) and port; port 0: an ephemeral one. Not
    // `full`, it takes one more connection (which it never accepts), as a
    // host does that drops off right after a first contact.
    explicit FullBacklogPort(const std::string& address = "127.0.0.1", int port = 0,
                             bool full = true) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        socklen_t length = sizeof addr;
        if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        // The one connection the backlog holds.
        if (full && filler_.init(address.c_str(), port_) != 0)
            port_ = 0;
    }
    ~FullBacklogPort() { close(listener_); }
    FullBacklogPort(const FullBacklogPort&) = delete;
    FullBacklogPort& operator=(const FullBacklogPort&) = delete;

    // 0 when the port could not be set up.
    int port() const { return port_; }

  private:
    int listener_ = -1;
    int port_ = 0;
    RPC_CLIENT filler_;
};
