// Name lookup, socket set-up and address comparison for the client connection.
#pragma once

#include <sys/socket.h>

// IPv4 lookup of a host name; copies the first address into addr (the port is untouched).
// 0, or the non-zero lookup result (also printed with perror).
int resolve_hostname(const char* hostname, sockaddr_storage& addr);
// Takes a dotted IPv4 or an IPv6 text as it stands, else looks the name up.
int resolve_hostname_or_ip_addr(const char* hostname, sockaddr_storage& addr);
// A new TCP socket into sock, closed on exec. 0, or -153.
int boinc_socket(int& sock);
// Sets (true) or clears O_NONBLOCK. 0, or -154.
int boinc_socket_asynch(int sock, bool nonblocking);
void boinc_close_socket(int sock);
// The pending error of a socket (SO_ERROR).
int get_socket_error(int sock);
// Text for the resolver's last error (h_errno), valid until the next call on this thread.
const char* socket_error_str();
bool is_localhost(const sockaddr_storage& addr);
bool same_ip_addr(const sockaddr_storage& a, const sockaddr_storage& b);
// Re-reads the resolver configuration.
void reset_dns();
