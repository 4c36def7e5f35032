// A loopback port whose listen backlog is full: a connect to it hangs until
// the kernel gives up (minutes), as with a host that drops packets.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "rpc/gui_rpc_client.h"

class FullBacklogPort {
  public:
    FullBacklogPort() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), length) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        // The one connection the backlog holds.
        if (filler_.init("127.0.0.1", port_) != 0)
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
