#include "rpc/gui_rpc_client.h"

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rpc/error_numbers.h"
#include "rpc/md5_file.h"
#include "rpc/network.h"
#include "rpc/util.h"

namespace {

const char kRequestStart[] = "<boinc_gui_rpc_request>\n";
const char kRequestEnd[] = "</boinc_gui_rpc_request>\n";
// The framed request and its NUL must fit the framing buffer of the protocol.
constexpr size_t kFramingBufferSize = 100000;
// Large replies (every task, the whole state) come in a few receives, not
// dozens: each system call costs far more than the bytes it copies.
constexpr size_t kReceiveChunk = 65536;
// A peer that never sends the end byte (any open port met by a LAN scan) must not
// make a reply grow until memory runs out.
constexpr size_t kMaxReplyBytes = size_t(64) << 20;

void set_receive_timeout(int sock) {
    const double seconds = RPC_CLIENT::receive_timeout.load();
    timeval limit{};
    limit.tv_sec = time_t(seconds);
    limit.tv_usec = suseconds_t((seconds - std::floor(seconds)) * 1e6);
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

// A reply as it arrives: one malloc'd NUL-terminated text that the caller takes over.
// Doubling keeps the copying linear in the reply's size.
class ReplyBuffer {
  public:
    ReplyBuffer() = default;
    ~ReplyBuffer() { free(data_); }
    ReplyBuffer(const ReplyBuffer&) = delete;
    ReplyBuffer& operator=(const ReplyBuffer&) = delete;

    // Room for size more bytes after the text.
    char* room_for(size_t size) {
        if (length_ + size > capacity_) {
            capacity_ = std::max(2 * capacity_, length_ + size);
            data_ = static_cast<char*>(realloc(data_, capacity_));
            if (!data_) {
                fprintf(stderr, "ERROR: realloc() failed in MFILE::puts()\n");
                exit(1);
            }
        }
        return data_ + length_;
    }
    // Takes length bytes written into the room, which hold a NUL after them.
    void grow_by(size_t length) { length_ += length; }
    char* release() {
        char* text = data_;
        data_ = nullptr;
        return text;
    }

  private:
    char* data_ = nullptr;
    size_t length_ = 0;
    size_t capacity_ = 0;
};

socklen_t address_length(const sockaddr_storage& addr) {
    return addr.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

}  // namespace

RPC_CLIENT::RPC_CLIENT() : sock(-1), start_time(0), timeout(0), retry(false), addr{} {}

RPC_CLIENT::~RPC_CLIENT() {
    close();
}

void RPC_CLIENT::close() {
    if (sock >= 0) {
        std::lock_guard lock(sock_mutex_);
        boinc_close_socket(sock);
        sock = -1;
    }
}

void RPC_CLIENT::interrupt() {
    std::lock_guard lock(sock_mutex_);
    interrupted_ = true;
    // Under the lock the number still names this client's socket, not a reused one.
    if (sock >= 0)
        shutdown(sock, SHUT_RDWR);
}

int RPC_CLIENT::open_socket() {
    std::lock_guard lock(sock_mutex_);
    if (interrupted_)
        return ERR_CONNECT;
    return boinc_socket(sock);
}

int RPC_CLIENT::get_ip_addr(const char* host, int port) {
    std::memset(&addr, 0, sizeof addr);
    auto& v4 = reinterpret_cast<sockaddr_in&>(addr);
    if (host) {
        if (resolve_hostname(host, addr))
            return ERR_GETHOSTBYNAME;
    } else {
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    v4.sin_port = htons(uint16_t(port ? port : GUI_RPC_PORT));
    return 0;
}

int RPC_CLIENT::init(const char* host, int port) {
    close();
    const int retval = get_ip_addr(host, port);
    if (retval)
        return retval;
    if (open_socket())
        return ERR_CONNECT;
    set_receive_timeout(sock);
    if (void (*hook)() = before_connect.load())
        hook();
    const int error = connect_interruptibly();
    if (error == 0)
        return 0;
    close();
    return error == ETIMEDOUT ? ERR_TIMEOUT : ERR_CONNECT;
}

// Started under the lock, the connect is either never begun after an interrupt
// or is under way when one shuts the socket down, which ends the wait at once: a
// shutdown before the connect began would be forgotten. No time-out of its own:
// the wait ends when the system gives up, as a blocking connect's would.
int RPC_CLIENT::connect_interruptibly() {
    {
        std::lock_guard lock(sock_mutex_);
        if (interrupted_)
            return ECONNABORTED;
        if (boinc_socket_asynch(sock, true))
            return errno;
        if (connect(sock, reinterpret_cast<const sockaddr*>(&addr), address_length(addr)) != 0 &&
            errno != EINPROGRESS)
            return errno;
    }
    pollfd watched{sock, POLLOUT, 0};
    while (poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
    const int error = get_socket_error(sock);
    if (error)
        return error;
    std::lock_guard lock(sock_mutex_);
    if (interrupted_)
        return ECONNABORTED;
    return boinc_socket_asynch(sock, false) ? errno : 0;
}

int RPC_CLIENT::init_asynch(const char* host, double connect_timeout, bool retry_connect,
                            int port) {
    close();
    std::memset(&addr, 0, sizeof addr);
    auto& v4 = reinterpret_cast<sockaddr_in&>(addr);
    retry = retry_connect;
    timeout = connect_timeout;
    if (host) {
        if (resolve_hostname(host, addr))
            return ERR_GETHOSTBYNAME;
    } else {
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    v4.sin_port = htons(uint16_t(port));
    return start_asynch_connect();
}

int RPC_CLIENT::start_asynch_connect() {
    int retval = open_socket();
    if (retval)
        return retval;
    retval = boinc_socket_asynch(sock, true);
    if (retval)
        return retval;
    set_receive_timeout(sock);
    start_time = dtime();
    // In progress or failed at once: init_poll finds out which.
    connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    return 0;
}

int RPC_CLIENT::init_poll() {
    pollfd watched{sock, POLLIN | POLLOUT, 0};
    poll(&watched, 1, 0);
    const bool expired = dtime() > start_time + timeout;
    // A socket whose connect failed at once is writable with no pending error, but
    // hung up: that is a failure too.
    const bool failed = (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) ||
                        ((watched.revents & POLLOUT) && get_socket_error(sock));
    if (failed) {
        if (expired || !retry)
            return ERR_CONNECT;
        close();
        start_asynch_connect();
        return ERR_RETRY;
    }
    if (watched.revents & POLLOUT)
        return boinc_socket_asynch(sock, false);
    return expired ? ERR_CONNECT : ERR_RETRY;
}

int RPC_CLIENT::send_request(const char* request) {
    const size_t length = sizeof kRequestStart - 1 + strlen(request) + sizeof kRequestEnd - 1 + 1;
    if (length + 1 > kFramingBufferSize)
        return ERR_BUFFER_OVERFLOW;
    std::string framed;
    framed.reserve(length);
    framed.append(kRequestStart).append(request).append(kRequestEnd).push_back('\003');
    for (size_t sent = 0; sent < framed.size();) {
        const ssize_t n = send(sock, framed.data() + sent, framed.size() - sent, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Part of the request may have gone: the connection cannot be trusted.
            close();
            return ERR_WRITE;
        }
        sent += size_t(n);
    }
    return 0;
}

int RPC_CLIENT::receive_reply(char*& reply, bool& got_bytes) {
    got_bytes = false;
    ReplyBuffer text;
    size_t received = 0;
    for (;;) {
        char* chunk = text.room_for(kReceiveChunk + 1);
        const ssize_t n = recv(sock, chunk, kReceiveChunk, 0);
        if (n <= 0)
            return ERR_READ;
        got_bytes = true;
        received += size_t(n);
        if (received > kMaxReplyBytes)
            return ERR_READ;
        // The chunk counts as text: up to its first NUL.
        chunk[n] = 0;
        const size_t length = strlen(chunk);
        text.grow_by(length);
        if (memchr(chunk, '\003', length))
            break;
    }
    reply = text.release();
    return 0;
}

int RPC_CLIENT::get_reply(char*& reply) {
    bool got_bytes;
    const int retval = receive_reply(reply, got_bytes);
    if (retval)
        close();
    return retval;
}

RPC::RPC(RPC_CLIENT* client) : mbuf(nullptr), xp(&fin), rpc_client(client) {}

RPC::~RPC() {
    free(mbuf);
}

int RPC::do_rpc(const char* request) {
    if (rpc_client->sock == -1)
        return ERR_CONNECT;
    int retval = rpc_client->send_request(request);
    if (retval)
        return retval;
    // A second exchange on this RPC replaces the first reply; until a new one has
    // arrived, fin reads nothing.
    free(mbuf);
    mbuf = nullptr;
    fin.init_buf_read("");
    bool got_bytes;
    retval = rpc_client->receive_reply(mbuf, got_bytes);
    // Nothing arrived yet: the reply may still come. Once part of a reply has been
    // read, another receive would start in the middle of it.
    if (retval && !got_bytes)
        retval = rpc_client->receive_reply(mbuf, got_bytes);
    if (retval) {
        // A reply that may still arrive would be taken for the next request's.
        rpc_client->close();
        return retval;
    }
    fin.init_buf_read(mbuf);
    return 0;
}

int RPC::parse_reply() {
    char line[256];
    while (fin.fgets(line, sizeof line)) {
        if (strstr(line, "<success"))
            return 0;
        int status;
        if (parse_int(line, "<status>", status))
            return status;
        char message[256];
        if (parse_str(line, "<error>", message, sizeof message)) {
            fprintf(stderr, "RPC error: %s\n", message);
            if (strstr(message, "unauthorized") || strstr(message, "Missing authenticator"))
                return ERR_AUTHENTICATOR;
            if (strstr(message, "Missing URL"))
                return ERR_INVALID_URL;
            if (strstr(message, "Already attached to project"))
                return ERR_ALREADY_ATTACHED;
            return ERR_GENERIC;
        }
    }
    return ERR_GENERIC;
}

int RPC_CLIENT::authorize(const char* password) {
    RPC rpc(this);
    int retval = rpc.do_rpc("<auth1/>\n");
    if (retval)
        return retval;
    char nonce[256];
    bool found = false;
    while (!found && !rpc.xp.get_tag()) {
        found = rpc.xp.is_tag && rpc.xp.parse_str("nonce", nonce, sizeof nonce);
    }
    if (!found)
        return ERR_AUTHENTICATOR;

    char seed[256];
    if (snprintf(seed, sizeof seed, "%s%s", nonce, password) >= int(sizeof seed))
        return ERR_AUTHENTICATOR;
    char hash[33];
    md5_block(reinterpret_cast<const unsigned char*>(seed), int(strlen(seed)), hash);
    char request[256];
    snprintf(request, sizeof request, "<auth2>\n<nonce_hash>%s</nonce_hash>\n</auth2>\n", hash);
    retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    while (!rpc.xp.get_tag()) {
        bool authorized;
        if (rpc.xp.is_tag && rpc.xp.parse_bool("authorized", authorized))
            return authorized ? 0 : ERR_AUTHENTICATOR;
    }
    return ERR_AUTHENTICATOR;
}

int RPC_CLIENT::exchange_versions(VERSION_INFO& server) {
    char request[256];
    snprintf(request, sizeof request,
             "<exchange_versions>\n   <major>%d</major>\n   <minor>%d</minor>\n"
             "   <release>%d</release>\n</exchange_versions>\n",
             7, 24, 1);
    RPC rpc(this);
    const int retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    server = VERSION_INFO{};
    char line[256];
    while (rpc.fin.fgets(line, sizeof line) && !strstr(line, "</server_version>")) {
        if (parse_int(line, "<major>", server.major))
            continue;
        if (parse_int(line, "<minor>", server.minor))
            continue;
        parse_int(line, "<release>", server.release);
    }
    return 0;
}

int read_gui_rpc_password(char* buf) {
    FILE* f = fopen("gui_rpc_auth.cfg", "r");
    if (!f)
        return ERR_FOPEN;
    if (fgets(buf, 256, f)) {
        const size_t n = strlen(buf);
        if (n && buf[n - 1] == '\n')
            buf[n - 1] = 0;
    }
    fclose(f);
    return 0;
}
