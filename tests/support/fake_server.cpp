/*
 * Runs every fake client's sockets on one background thread. Listening sockets yield accepted
 * connections, and each connection's input is split at 0x03 into requests that its client answers.
 * Each answer is queued as timed pieces, which are sent once they fall due. All shared state sits
 * under mutex_, which the loop releases only while it is blocked in poll, and other threads wake
 * that poll through a self-pipe. Changes asked for from another thread, such as refusing or
 * dropping connections, are carried out by reconcile_clients on the serving thread, and
 * apply_changes lets the caller wait for that.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "tests/support/fake_client.h"

namespace {

// The size of each filler piece that an endless reply sends after its opening text.
constexpr size_t kFillerSize = 65536;

// A TCP socket bound to address:port, not yet listening; -1 on failure.
int bound_socket(const std::string& address, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    // inet_pton takes only numeric IPv4 text, so a host name fails here.
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        std::fprintf(stderr, "fake client: bad address %s\n", address.c_str());
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // Lets the same port be bound again, as reconcile_clients does when it closes and rebinds a
    // listener.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
        std::perror("fake client: bind");
        close(fd);
        return -1;
    }
    return fd;
}

// Converts fractional seconds, such as 0.25, to the steady clock's own duration type.
std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(value));
}

// When the socket was bound to port 0, getsockname reports the port the kernel chose.
int bound_port(int fd) {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    return ntohs(addr.sin_port);
}

}  // namespace

struct FakeServer::Listener {
    std::unique_ptr<FakeClient> client;
    std::string address;
    int fd = -1;
    bool listening = false;
};

struct FakeServer::Connection {
    struct Piece {
        Clock::time_point due;
        std::string bytes;
        size_t sent = 0;
        bool close_after = false;
        bool endless = false;
    };

    int fd = -1;
    FakeClient* client = nullptr;
    FakeClient::Session session;
    // Bytes received but not yet ended by a 0x03.
    std::string in;
    // Pending pieces in send order; only the front one is being written.
    std::deque<Piece> out;
};

FakeServer::FakeServer() {
    // As in the program: a send to a peer that has gone must fail, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) < 0)
        std::perror("fake client: pipe");
    // Started last, after the wake pipe exists, since run polls the pipe's read end at once.
    thread_ = std::thread(&FakeServer::run, this);
}

FakeServer::~FakeServer() {
    {
        std::lock_guard lock(mutex_);
        // Set and announced under the lock, so callers waiting in apply_changes stop waiting
        // instead of blocking on a thread that is about to exit.
        stopping_ = true;
        changes_done_.notify_all();
    }
    wake();
    thread_.join();
    // Connections and listeners are closed only after the thread has joined, so nothing else is
    // using them.
    for (auto& connection : connections_)
        close_connection(*connection);
    for (auto& listener : listeners_) {
        if (listener->fd >= 0)
            close(listener->fd);
    }
    close(wake_pipe_[0]);
    close(wake_pipe_[1]);
}

FakeClient* FakeServer::add(int port, const std::string& address) {
    const int fd = bound_socket(address, port);
    if (fd < 0)
        return nullptr;
    auto listener = std::make_unique<Listener>();
    listener->address = address;
    listener->fd = fd;
    // Listening before add() returns, so a connect right after it is accepted.
    listener->listening = listen(fd, SOMAXCONN) == 0;
    // The client gets the port actually bound, which differs from port when port is 0.
    listener->client.reset(new FakeClient(*this, bound_port(fd)));
    FakeClient* client = listener->client.get();
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
    // Wakes the loop so that its next poll includes the new listener.
    wake();
    return client;
}

void FakeServer::wake() {
    const char byte = 1;
    if (write(wake_pipe_[1], &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
}

void FakeServer::apply_changes(std::unique_lock<std::recursive_mutex>& lock) {
    // On the serving thread, for example inside a handler, the changes are made at once; waiting
    // there would never end, because only this thread applies them.
    if (std::this_thread::get_id() == thread_.get_id()) {
        reconcile_clients();
        return;
    }
    // Each request gets a higher number. The wait releases lock while it sleeps and ends once a
    // reconcile has covered the request or the server is stopping.
    const uint64_t request = ++changes_requested_;
    wake();
    changes_done_.wait(lock, [&] { return changes_applied_ >= request || stopping_; });
}

void FakeServer::reconcile_clients() {
    for (auto& listener : listeners_) {
        FakeClient& client = *listener->client;
        // Refuse mode stops listening; any other mode listens.
        const bool wanted = client.mode_ != FakeMode::refuse;
        if (wanted && !listener->listening && listener->fd >= 0) {
            listener->listening = listen(listener->fd, SOMAXCONN) == 0;
        } else if (!wanted && listener->listening) {
            // Only a bound socket that is not listening makes the kernel refuse.
            close(listener->fd);
            // The fresh socket has the same port but is not listening, so connects are refused. If
            // this bind fails, fd stays -1 and the listener is not reopened later.
            listener->fd = bound_socket(listener->address, client.port());
            listener->listening = false;
        }
        if (client.drop_requested_) {
            // Closed connections stay in connections_ until the loop erases them.
            client.drop_requested_ = false;
            for (auto& connection : connections_) {
                if (connection->client == &client)
                    close_connection(*connection);
            }
        }
    }
    // Covers every change requested so far, including ones asked for during this pass.
    changes_applied_ = changes_requested_;
    changes_done_.notify_all();
}

// The shortest wait until some connection's front piece falls due, rounded up to whole
// milliseconds; pieces already due are left to POLLOUT. With pieces due in 0.3 ms and 12 ms the
// result is 1, and -1 means waiting for events only.
int FakeServer::poll_timeout_ms(Clock::time_point now) const {
    int timeout = -1;
    for (const auto& connection : connections_) {
        if (connection->fd < 0 || connection->out.empty())
            continue;
        const auto due = connection->out.front().due;
        if (due <= now)
            continue;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        timeout = timeout < 0 ? int(wait) : std::min(timeout, int(wait));
    }
    return timeout;
}

void FakeServer::run() {
    std::vector<pollfd> fds;
    std::vector<Listener*> listening;
    std::vector<Connection*> open;
    for (;;) {
        int timeout;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            reconcile_clients();
            // Connections closed in the last round are removed before the poll set is rebuilt, so
            // the pointers in open stay valid for the round.
            std::erase_if(connections_, [](const auto& c) { return c->fd < 0; });
            // Index 0 is the wake pipe, then come the listeners and then the connections, in the
            // order the result loop walks them.
            fds.assign(1, pollfd{wake_pipe_[0], POLLIN, 0});
            listening.clear();
            open.clear();
            for (auto& listener : listeners_) {
                if (!listener->listening)
                    continue;
                listening.push_back(listener.get());
                fds.push_back({listener->fd, POLLIN, 0});
            }
            const auto now = Clock::now();
            for (auto& connection : connections_) {
                open.push_back(connection.get());
                const bool due = !connection->out.empty() && connection->out.front().due <= now;
                // POLLOUT is asked for only when the front piece is due, so a connection holding
                // only future pieces does not spin the loop.
                fds.push_back({connection->fd, short(POLLIN | (due ? POLLOUT : 0)), 0});
            }
            timeout = poll_timeout_ms(now);
        }
        // No lock is held during poll, so other threads can queue changes meanwhile.
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            std::perror("fake client: poll");
            return;
        }
        std::lock_guard lock(mutex_);
        char drain[64];
        // Drains every wake byte, so one pass serves any number of wake-ups.
        while (read(wake_pipe_[0], drain, sizeof drain) > 0) {
        }
        size_t i = 1;
        for (Listener* listener : listening) {
            if (fds[i++].revents & POLLIN)
                accept_on(*listener);
        }
        for (Connection* connection : open) {
            const short revents = fds[i++].revents;
            // POLLHUP and POLLERR also lead to a read, whose 0 or error result closes the
            // connection.
            if (revents & (POLLIN | POLLHUP | POLLERR))
                read_from(*connection);
            // Skips a connection that the read has just closed.
            if (connection->fd >= 0 && (revents & POLLOUT))
                write_to(*connection);
        }
    }
}

void FakeServer::accept_on(Listener& listener) {
    for (;;) {
        // Accepts until no connection is pending, because the listening socket is non-blocking.
        const int fd = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int on = 1;
        // Pieces of a split reply leave at once instead of waiting for an acknowledgement.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->client = listener.client.get();
        // Matched by the decrement in close_connection.
        ++connection->client->open_connections_;
        connections_.push_back(std::move(connection));
    }
}

void FakeServer::read_from(Connection& connection) {
    char buffer[65536];
    const ssize_t n = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // EAGAIN or EINTR means nothing to read yet; 0 is the peer closing, and any other error closes
    // the connection too.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        close_connection(connection);
        return;
    }
    connection.in.append(buffer, size_t(n));
    size_t end;
    // Answers each complete request, up to and including its 0x03, in arrival order; the fd check
    // stops the loop once the connection has been closed.
    while (connection.fd >= 0 && (end = connection.in.find('\003')) != std::string::npos) {
        FakeRequest request = FakeRequest::parse(connection.in.substr(0, end + 1));
        connection.in.erase(0, end + 1);
        queue_reply(connection, connection.client->answer(request, connection.session));
    }
}

void FakeServer::queue_reply(Connection& connection, FakeReply reply) {
    // Silence queues nothing, so the request goes unanswered while the connection stays open.
    if (reply.bytes.empty() && !reply.close_after && !reply.endless)
        return;
    std::vector<std::string> pieces;
    // A chunk of 0, or a reply no longer than the chunk, gives one piece; otherwise 10 bytes with
    // chunk 4 give pieces of 4, 4 and 2.
    if (!reply.chunk || reply.bytes.size() <= reply.chunk) {
        pieces.push_back(std::move(reply.bytes));
    } else {
        for (size_t from = 0; from < reply.bytes.size(); from += reply.chunk)
            pieces.push_back(reply.bytes.substr(from, reply.chunk));
    }
    const auto start = Clock::now() + seconds(reply.delay);
    for (size_t i = 0; i < pieces.size(); ++i)
        connection.out.push_back({start + seconds(reply.gap * double(i)), std::move(pieces[i])});
    // The close and endless flags sit on the last piece only, so they take effect after all bytes
    // have gone.
    connection.out.back().close_after = reply.close_after;
    connection.out.back().endless = reply.endless;
}

void FakeServer::write_to(Connection& connection) {
    const auto now = Clock::now();
    while (!connection.out.empty() && connection.out.front().due <= now) {
        auto& piece = connection.out.front();
        // A piece that is already fully sent, such as an empty one, goes straight to its flags.
        if (piece.sent < piece.bytes.size()) {
            const ssize_t n = send(connection.fd, piece.bytes.data() + piece.sent,
                                   piece.bytes.size() - piece.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            // The socket buffer is full; the rest waits for the next POLLOUT.
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (n < 0) {
                close_connection(connection);
                return;
            }
            piece.sent += size_t(n);
            if (piece.sent < piece.bytes.size())
                continue;
        }
        const bool close_after = piece.close_after;
        const bool endless = piece.endless;
        connection.out.pop_front();
        if (close_after) {
            close_connection(connection);
            return;
        }
        if (endless) {
            // Each filler piece is endless too, so the stream goes on until the peer closes or the
            // server closes the connection.
            connection.out.push_back({now, std::string(kFillerSize, 'x'), 0, false, true});
        }
    }
}

void FakeServer::close_connection(Connection& connection) {
    // A second call does nothing, so the client's open count drops once per connection.
    if (connection.fd < 0)
        return;
    close(connection.fd);
    connection.fd = -1;
    // Pending pieces are dropped together with the socket.
    connection.out.clear();
    --connection.client->open_connections_;
}
