/*
 * Wraps the POSIX socket and resolver calls used for the client connection: turning a host text
 * into a sockaddr_storage, creating a TCP socket and switching its blocking mode, reading errors,
 * and comparing addresses. Lookup failures return the resolver's own code and print a line to
 * stderr. Socket set-up failures return the project's error numbers from error_numbers.h.
 */
#include "rpc/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "rpc/error_numbers.h"

// The hints ask only for IPv4 TCP addresses, so a name that has only IPv6 records fails here. Only
// the first entry of the result list is copied into addr.
int resolve_hostname(const char* hostname, sockaddr_storage& addr) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    const int retval = getaddrinfo(hostname, nullptr, &hints, &result);
    // On failure getaddrinfo leaves result unset, so there is nothing to free on this path.
    if (retval) {
        // The resolver reports through its return value; errno tells only
        // for a failure of the system below it.
        if (retval == EAI_SYSTEM) {
            std::perror("getaddrinfo");
        } else {
            std::fprintf(stderr, "getaddrinfo: %s\n", gai_strerror(retval));
        }
        return retval;
    }
    // ai_addrlen is the length of an IPv4 socket address, which fits in a sockaddr_storage.
    std::memcpy(&addr, result->ai_addr, result->ai_addrlen);
    freeaddrinfo(result);
    return 0;
}

int resolve_hostname_or_ip_addr(const char* hostname, sockaddr_storage& addr) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    if (inet_pton(AF_INET, hostname, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        return 0;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    if (inet_pton(AF_INET6, hostname, &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        return 0;
    }
    return resolve_hostname(hostname, addr);
}

int boinc_socket(int& sock) {
    sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) {
        std::perror("socket");
        return ERR_SOCKET;
    }
    // Closed on exec, so a program the client starts does not inherit the connection.
    fcntl(sock, F_SETFD, FD_CLOEXEC);
    return 0;
}

int boinc_socket_asynch(int sock, bool nonblocking) {
    // Read, modify, write: every other file status flag of the socket is kept.
    const int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0)
        return ERR_FCNTL;
    const int wanted = nonblocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    if (fcntl(sock, F_SETFL, wanted) < 0)
        return ERR_FCNTL;
    return 0;
}

void boinc_close_socket(int sock) {
    ::close(sock);
}

// Zero when no error is pending. Reading SO_ERROR also clears it, so a second call returns 0.
int get_socket_error(int sock) {
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length);
    return error;
}

const char* socket_error_str() {
    // One buffer per thread: every poller thread may ask at once.
    thread_local char text[80];
    // The fixed resolver codes map to constant texts. NETDB_INTERNAL means the failure lies in the
    // system below the resolver, so errno is reported instead.
    switch (h_errno) {
        case HOST_NOT_FOUND:
            return "host not found";
        case TRY_AGAIN:
            return "host not found or server failure";
        case NO_RECOVERY:
            return "a nonrecoverable error occurred";
        case NO_DATA:
            return "valid name, no data record of requested type";
        case NETDB_INTERNAL:
            std::snprintf(text, sizeof text, "network internal error %d", errno);
            return text;
        default:
            std::snprintf(text, sizeof text, "error %d", h_errno);
            return text;
    }
}

bool is_localhost(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
        return ntohl(v4.sin_addr.s_addr) == INADDR_LOOPBACK;
    }
    if (addr.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
        char text[INET6_ADDRSTRLEN];
        if (!inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text))
            return false;
        return std::strcmp(text, "::1") == 0;
    }
    return false;
}

// Only the addresses are compared, never the ports. Families other than IPv4 and IPv6 always give
// false.
bool same_ip_addr(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return std::memcmp(&x.sin_addr, &y.sin_addr, 4) == 0;
    }
    if (a.ss_family == AF_INET6) {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
        return std::memcmp(&x.sin6_addr, &y.sin6_addr, 16) == 0;
    }
    return false;
}

void reset_dns() {
    // Re-reads the resolver configuration, so later lookups see a changed name server setup.
    res_init();
}
