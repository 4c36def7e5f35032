// A fake BOINC client: serves the GUI RPC protocol on loopback ports for tests,
// benchmarks and demos.
//
//   FakeServer server;                   // one serving thread, poll() loop
//   FakeClient& fake = *server.add();    // 127.0.0.1, ephemeral port
//   fake.set_password("pw");
//   RPC_CLIENT rpc;  rpc.init("127.0.0.1", fake.port());
//
// Each request (bytes up to 0x03) is answered, in this order, by:
//   1. scripted mode: the oldest pending `expect(text or predicate, reply)` when it matches;
//   2. authorisation: "auth1" (a nonce) and "auth2" (checks the MD5 of nonce + password);
//      until a connection has authorised, other requests get "<unauthorized/>"
//      (unless `set_require_auth(false)`);
//   3. the handler registered with `handle(element, fn)` for the request's first element
//      name, e.g. "get_state"; "exchange_versions" has a built-in one that any
//      `handle` call may replace;
//   4. otherwise "<error>unrecognized op</error>".
// Every request is recorded (`requests()`), also in silent mode.
//
// Replies: `FakeReply::body(text)` wraps text in the reply envelope and ends it with 0x03.
// Faults are reply shapes: `.late(s)`, `.split(n)`, `.drip(gap)`, `.cut(n)` (send n bytes,
// then close), `FakeReply::silence()`, `FakeReply::garbage()`, `FakeReply::endless_stream()`;
// whole-client faults are `FakeMode::refuse` (connections refused) and `FakeMode::silent`
// (accepted, never answered). `set_mode` and `drop_connections` have taken effect when
// they return.
//
// Threads: handlers and predicates run on the serving thread, one at a time, under the
// server's lock; code on another thread that touches data a handler uses wraps it in
// `fake.locked(fn)`. Handlers may call the FakeClient's own methods.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// One request as received.
struct FakeRequest {
    std::string raw;      // every byte up to and including the end byte 0x03
    std::string text;     // the request text inside the envelope
    std::string element;  // name of the text's first element, e.g. "auth1"

    // Splits what arrived up to and including 0x03 into its parts.
    static FakeRequest parse(std::string raw);
};

// What to send back, and how.
struct FakeReply {
    std::string bytes;         // exactly what goes on the wire
    double delay = 0;          // seconds before the first byte
    size_t chunk = 0;          // send in pieces of this many bytes; 0: all at once
    double gap = 0;            // seconds between pieces
    bool close_after = false;  // close the connection once the bytes are out
    bool endless = false;      // after the bytes, stream filler that never holds 0x03

    static FakeReply body(std::string_view text);  // envelope + text + 0x03
    static FakeReply raw(std::string bytes);       // as given, nothing added
    static FakeReply silence();                    // no answer at all
    static FakeReply garbage();                    // binary junk (no NUL), then 0x03
    static FakeReply endless_stream();             // a reply start that never ends

    FakeReply& late(double seconds);
    FakeReply& split(size_t piece_size, double seconds_between = 0.001);
    FakeReply& drip(double seconds_between);  // one byte at a time
    FakeReply& cut(size_t keep);              // only the first bytes, then close
};

enum class FakeMode { serve, refuse, silent };

class FakeServer;

// One simulated client on its own port; owned by its FakeServer.
class FakeClient {
  public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;
    using Match = std::function<bool(const FakeRequest&)>;

    int port() const { return port_; }

    // Settings; each takes effect for the next request or connection.
    void set_password(std::string password);
    void set_nonce(std::string nonce);  // empty (the default): a fresh nonce for every "auth1"
    void set_version(int major, int minor, int release);  // default 8.0.4
    void set_require_auth(bool required);                 // default true
    void set_mode(FakeMode mode);                         // default serve
    FakeMode mode() const;

    void expect(std::string exact_text, FakeReply reply);
    void expect(Match match, FakeReply reply);
    size_t pending_expectations() const;

    void handle(const std::string& element, Handler handler);

    std::vector<FakeRequest> requests() const;
    void clear_requests();

    // Closes every open connection of this client (as a client restart would).
    void drop_connections();
    int open_connections() const;

    template <class F>
    auto locked(F&& f) const {
        std::lock_guard lock(mutex_);
        return f();
    }

  private:
    friend class FakeServer;
    // Per-connection authorisation state, kept by the server.
    struct Session {
        bool authorized = false;
        std::string nonce;
    };

    FakeClient(FakeServer& server, int port);
    // The answer to one request (serving thread, under the lock).
    FakeReply answer(const FakeRequest& request, Session& session);

    FakeReply authorise(const FakeRequest& request, Session& session);
    FakeReply version_reply() const;

    struct Expectation {
        Match match;
        FakeReply reply;
    };

    FakeServer& server_;
    std::recursive_mutex& mutex_;
    const int port_;
    std::string password_;
    std::string nonce_;
    int version_[3] = {8, 0, 4};
    bool require_auth_ = true;
    FakeMode mode_ = FakeMode::serve;
    std::deque<Expectation> expectations_;
    std::map<std::string, Handler> handlers_;
    std::vector<FakeRequest> requests_;
    int nonce_count_ = 0;
    bool drop_requested_ = false;
    int open_connections_ = 0;
};

// Serves any number of FakeClients from one thread.
class FakeServer {
  public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // A new client on address:port (port 0: ephemeral); null when it cannot be bound.
    // Any 127.0.0.x address serves without set-up: the whole 127/8 is loopback.
    FakeClient* add(int port = 0, const std::string& address = "127.0.0.1");

  private:
    friend class FakeClient;
    struct Listener;
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void wake();
    void run();
    // Carries out mode changes and drops now (serving thread) or waits until the serving
    // thread has: a socket it is polling must not be closed under it.
    void apply_changes(std::unique_lock<std::recursive_mutex>& lock);
    void reconcile_clients();
    int poll_timeout_ms(Clock::time_point now) const;
    void accept_on(Listener& listener);
    void read_from(Connection& connection);
    void queue_reply(Connection& connection, FakeReply reply);
    void write_to(Connection& connection);
    void close_connection(Connection& connection);

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    std::vector<std::unique_ptr<Connection>> connections_;
    int wake_pipe_[2] = {-1, -1};
    bool stopping_ = false;
    uint64_t changes_requested_ = 0;
    uint64_t changes_applied_ = 0;
    std::condition_variable_any changes_done_;
    std::thread thread_;
};
