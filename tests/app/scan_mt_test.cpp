// The LAN sweep against fake clients and hanging ports on 127.0.0.x: what
// it finds, how it reports progress, how fast it is and how it stops.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "app/tw_scan.h"
#include "core/tw_settings.h"
#include "core/tw_thread_settings.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"
#include "tests/support/full_backlog.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Slack for sanitizer builds on a busy machine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto kSlack = 2s;
#else
constexpr auto kSlack = 0s;
#endif

struct Progress {
    int value;
    int total;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "(" << p.value << "," << p.total << ")";
}

int EntriesIn(const char* folder) {
    int count = 0;
    if (DIR* dir = opendir(folder)) {
        while (readdir(dir) != nullptr)
            ++count;
        closedir(dir);
    }
    return count;
}

int OpenDescriptors() {
    return EntriesIn("/proc/self/fd");
}

int RunningThreads() {
    return EntriesIn("/proc/self/task");
}

class ScanRangeTest : public ::testing::Test {
  protected:
    void SetUp() override { SetWaits(300, 600); }
    void TearDown() override { TwPublishThreadSettings(TwSettings()); }

    static void SetWaits(int first_port_ms, int slow_ms) {
        TwSettings settings;
        settings.scan_timeout_ms = first_port_ms;
        settings.scan_slow_timeout_ms = slow_ms;
        TwPublishThreadSettings(settings);
    }

    // A serving fake client on address:port (0: any free port).
    FakeClient& Client(const std::string& address, int port = 0,
                       const std::string& password = "pw") {
        FakeClient* fake = server.add(port, address);
        if (fake == nullptr) {
            ADD_FAILURE() << "cannot listen on " << address << ":" << port;
            std::abort();
        }
        fake->set_password(password);
        serve_fake_state(*fake, std::make_shared<FakeState>(
                                    make_fake_state({.projects = 1, .tasks = 1, .messages = 0})));
        return *fake;
    }

    // `count` hanging ports on 127.0.0.1, .2, ... all on one port number.
    static std::vector<std::unique_ptr<FullBacklogPort>> SilentAddresses(int count) {
        std::vector<std::unique_ptr<FullBacklogPort>> ports;
        ports.push_back(std::make_unique<FullBacklogPort>());
        for (int host = 2; host <= count; ++host)
            ports.push_back(std::make_unique<FullBacklogPort>("127.0.0." + std::to_string(host),
                                                              ports.front()->port()));
        for (const auto& port : ports)
            EXPECT_NE(port->port(), 0);
        return ports;
    }

    // Sweeps 127.0.0.first..last, recording every progress call; `answer`
    // decides what the calls return (default: go on).
    std::vector<TwScanResult> Scan(int first, int last, long first_port, long last_port,
                                   const wxString& password = "pw",
                                   std::function<bool(const Progress&)> answer = {}) {
        calls.clear();
        const auto caller = std::this_thread::get_id();
        return TwScanRange("127.0.0", first, last, first_port, last_port, password,
                           [&](int value, int total) {
                               EXPECT_EQ(std::this_thread::get_id(), caller);
                               calls.push_back({value, total});
                               return answer ? answer(calls.back()) : true;
                           });
    }

    // The calls with repeats of the same progress run together.
    std::vector<Progress> Changes() const {
        std::vector<Progress> changes;
        std::unique_copy(calls.begin(), calls.end(), std::back_inserter(changes));
        return changes;
    }

    std::vector<Progress> calls;
    FakeServer server;
};

TEST_F(ScanRangeTest, FindsClientsInAddressTextOrderWithEitherOrderOfBounds) {
    FakeClient& ten = Client("127.0.0.10");
    const int port = ten.port();
    Client("127.0.0.2", port);
    ten.set_version(7, 24, 1);
    // The port below is closed on every address: refused, not silent.
    for (const auto& [first, last, low, high] :
         {std::tuple{1, 12, port - 1, port}, std::tuple{12, 1, port, port - 1}}) {
        const std::vector<TwScanResult> found = Scan(first, last, low, high);
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].address, "127.0.0.10");
        EXPECT_EQ(found[0].version, "7.24.1");
        EXPECT_EQ(found[1].address, "127.0.0.2");
        EXPECT_EQ(found[1].version, "8.0.4");
        for (const TwScanResult& result : found) {
            EXPECT_EQ(result.port, port);
            EXPECT_TRUE(result.authorised);
            EXPECT_FALSE(result.empty_password);
            EXPECT_EQ(result.host_name, "fakehost");
        }
        // No address was silent: one pass, then the final call.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], (Progress{12, 24}));
        EXPECT_EQ(calls.back(), (Progress{24, 24}));
    }
}

TEST_F(ScanRangeTest, AFirstPortThatRefusesLeavesTheLaterPortsToTry) {
    FakeClient& closed = Client("127.0.0.3");
    closed.set_mode(FakeMode::refuse);
    FakeClient* open = server.add(closed.port() + 1, "127.0.0.3");
    if (open == nullptr)
        GTEST_SKIP() << "the next port is taken";
    const std::vector<TwScanResult> found = Scan(3, 3, closed.port(), open->port());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].port, open->port());
}

TEST_F(ScanRangeTest, PasswordsTheClientTakesOrRefuses) {
    const struct {
        const char* name;
        std::string client_password;
        wxString entered;
        bool garbage_nonce;
        bool authorised;
        bool empty_password;
    } cases[] = {
        {"right", "pw", "pw", false, true, false},
        {"only the empty one", "", "pw", false, true, true},
        {"none needed, none entered", "", "", false, true, false},
        {"wrong", "pw", "nope", false, false, false},
        {"garbage for a nonce", "pw", "pw", true, false, false},
    };
    int host = 20;
    for (const auto& c : cases) {
        const std::string address = "127.0.0." + std::to_string(host);
        FakeClient& fake = Client(address, 0, c.client_password);
        if (c.garbage_nonce) {
            for (int attempt = 0; attempt < 2; ++attempt)
                fake.expect([](const FakeRequest& r) { return r.element == "auth1"; },
                            FakeReply::garbage());
        }
        const std::vector<TwScanResult> found =
            Scan(host, host, fake.port(), fake.port(), c.entered);
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].authorised, c.authorised) << c.name;
        EXPECT_EQ(found[0].empty_password, c.empty_password) << c.name;
        EXPECT_EQ(found[0].host_name, c.authorised ? "fakehost" : "") << c.name;
        EXPECT_EQ(found[0].version, c.authorised ? "8.0.4" : "") << c.name;
        ++host;
    }
}

TEST_F(ScanRangeTest, AddressesPast255DoNotParseAndAreNeverConnectedTo) {
    FakeClient& fake = Client("127.0.0.1");
    SetWaits(100, 200);
    EXPECT_TRUE(Scan(256, 257, fake.port(), fake.port()).empty());
    EXPECT_TRUE(fake.requests().empty());
    // Silent in pass 1, so tried again in pass 2, which reports from the count up.
    EXPECT_EQ(Changes(), (std::vector<Progress>{{2, 4}, {4, 4}}));
    // Handing out the host numbers up to INT_MAX must not wrap around.
    EXPECT_TRUE(Scan(INT_MAX - 1, INT_MAX, fake.port(), fake.port()).empty());
    EXPECT_EQ(calls.back(), (Progress{4, 4}));
}

TEST_F(ScanRangeTest, AFirstPortThatHangsIsRetriedWithTheSlowWait) {
    FullBacklogPort hanging;
    SetWaits(100, 300);
    const auto start = Clock::now();
    EXPECT_TRUE(Scan(1, 1, hanging.port(), hanging.port()).empty());
    EXPECT_GE(Clock::now() - start, 400ms);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.back(), (Progress{2, 2}));
    EXPECT_EQ(calls[calls.size() - 2], (Progress{2, 2}));  // pass 2 done
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i].value, calls[i - 1].value);
}

TEST_F(ScanRangeTest, NoSlowPassUnlessItsWaitIsLonger) {
    FullBacklogPort hanging;
    for (int slow_ms : {0, 100}) {
        SetWaits(100, slow_ms);
        EXPECT_TRUE(Scan(1, 1, hanging.port(), hanging.port()).empty());
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), (Progress{2, 2})) << slow_ms;
        // The value reached the count in pass 1 and went no further.
        const std::vector<Progress> changes = Changes();
        ASSERT_GE(changes.size(), 2u) << slow_ms;
        EXPECT_EQ(changes[changes.size() - 2], (Progress{1, 2})) << slow_ms;
    }
}

// A probe can hang for its whole wait with the count standing still: the
// caller still hears every 100 ms, so its dialog redraws and sees a stop.
TEST_F(ScanRangeTest, ProgressComesEveryPollWhileTheCountStandsStill) {
    FullBacklogPort hanging;
    SetWaits(100, 1000);
    EXPECT_TRUE(Scan(1, 1, hanging.port(), hanging.port()).empty());
    EXPECT_GE(std::count(calls.begin(), calls.end(), Progress{1, 2}), 5);
}

TEST_F(ScanRangeTest, FortyEightHangingAddressesCostOneWaitNotFortyEight) {
    const auto hanging = SilentAddresses(48);
    SetWaits(300, 0);
    const auto start = Clock::now();
    EXPECT_TRUE(Scan(1, 48, hanging.front()->port(), hanging.front()->port()).empty());
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s + kSlack);  // one after the other: 14.4 s
}

TEST_F(ScanRangeTest, AbortSkipsTheSlowPass) {
    const auto hanging = SilentAddresses(48);
    SetWaits(500, 3000);  // the slow pass alone would take 24 s
    const auto start = Clock::now();
    const std::vector<TwScanResult> found =
        Scan(1, 48, hanging.front()->port(), hanging.front()->port(), "pw",
             [](const Progress&) { return false; });
    EXPECT_LT(Clock::now() - start, 2s + kSlack);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(calls.back(), (Progress{96, 96}));
}

// A stop is seen before each port, not only between addresses.
TEST_F(ScanRangeTest, AbortEndsAnAddressBeforeItsNextPort) {
    FakeClient& first = Client("127.0.0.30");
    std::vector<std::unique_ptr<FullBacklogPort>> later;
    for (int port = first.port() + 1; port <= first.port() + 20; ++port) {
        later.push_back(std::make_unique<FullBacklogPort>("127.0.0.30", port));
        if (later.back()->port() == 0)
            GTEST_SKIP() << "port " << port << " is taken";
    }
    const auto start = Clock::now();
    const std::vector<TwScanResult> found =
        Scan(30, 30, first.port(), first.port() + 20, "pw", [](const Progress&) { return false; });
    // Each later port waits 250 ms: all twenty would take 5 s.
    EXPECT_LT(Clock::now() - start, 2s + kSlack);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].port, first.port());
}

// Probes that would hold a stop for minutes: ports that take the connection
// and never answer the sign-in or the state request, one that sends a byte
// every 2 s (each byte restarts the receive's 30 s wait), and a connect that
// hangs under a wait of a minute. A stop breaks them all off; each client
// keeps what its probe had reached.
TEST_F(ScanRangeTest, AStopBreaksOffProbesInProgress) {
    FakeClient& answering = Client("127.0.0.60");
    const int port = answering.port();
    FakeClient& silent = Client("127.0.0.61", port);
    silent.set_mode(FakeMode::silent);
    FakeClient& trickling = Client("127.0.0.62", port);
    trickling.expect([](const FakeRequest& r) { return r.element == "auth1"; },
                     FakeReply::raw(std::string(1000, ' ')).drip(2.0));
    FullBacklogPort hanging("127.0.0.63", port);
    ASSERT_NE(hanging.port(), 0);
    FakeClient& stateless = Client("127.0.0.64", port);
    stateless.handle("get_state", [](const FakeRequest&) { return FakeReply::silence(); });
    SetWaits(60000, 120000);
    const auto asked = [](const FakeClient& fake, const std::string& element) {
        const std::vector<FakeRequest> requests = fake.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const FakeRequest& r) { return r.element == element; });
    };
    const auto all_hang = [&] {
        return asked(silent, "auth1") && asked(trickling, "auth1") && asked(stateless, "get_state");
    };
    const int descriptors = OpenDescriptors();
    const int threads = RunningThreads();

    const auto start = Clock::now();
    std::optional<Clock::time_point> stopped;
    const std::vector<TwScanResult> found = Scan(60, 64, port, port, "pw", [&](const Progress&) {
        if (!stopped && Clock::now() - start >= 1s && all_hang())
            stopped = Clock::now();
        return !stopped;
    });
    ASSERT_TRUE(stopped);
    EXPECT_LT(Clock::now() - *stopped, 1s);
    EXPECT_EQ(RunningThreads(), threads);
    ASSERT_EQ(found.size(), 4u);
    const struct {
        const char* address;
        bool authorised;
        const char* host_name;
    } expected[] = {
        {"127.0.0.60", true, "fakehost"},
        {"127.0.0.61", false, ""},
        {"127.0.0.62", false, ""},
        {"127.0.0.64", true, ""},
    };
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].address, expected[i].address);
        EXPECT_EQ(found[i].authorised, expected[i].authorised) << expected[i].address;
        EXPECT_EQ(found[i].host_name, expected[i].host_name) << expected[i].address;
    }
    // The fake closes its side of each broken-off probe on its own thread.
    const auto end = Clock::now() + 5s;
    while (OpenDescriptors() != descriptors && Clock::now() < end)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A stop that lands after a probe has made its socket and before it
// connects: a port that stopped answering after the sweep's first contact
// would hold the connect, and the window, for minutes.
TEST_F(ScanRangeTest, AStopBeforeAProbeConnectsIsNotLost) {
    FullBacklogPort dropping_off("127.0.0.70", 0, false);
    ASSERT_NE(dropping_off.port(), 0);
    SetWaits(60000, 120000);
    static std::atomic<int> gaps;
    gaps = 0;
    RPC_CLIENT::before_connect = [] {
        ++gaps;
        std::this_thread::sleep_for(300ms);
    };
    const int descriptors = OpenDescriptors();
    const int threads = RunningThreads();

    std::optional<Clock::time_point> stopped;
    const std::vector<TwScanResult> found =
        Scan(70, 70, dropping_off.port(), dropping_off.port(), "pw", [&](const Progress&) {
            stopped = stopped.value_or(Clock::now());
            return false;
        });
    RPC_CLIENT::before_connect = nullptr;
    ASSERT_TRUE(stopped);
    EXPECT_LT(Clock::now() - *stopped, 1s + kSlack);
    EXPECT_EQ(gaps, 1);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(RunningThreads(), threads);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(ScanRangeTest, LeavesNoDescriptorOpen) {
    FakeClient& fake = Client("127.0.0.40");
    FullBacklogPort hanging("127.0.0.41");
    const int before = OpenDescriptors();
    SetWaits(100, 200);
    EXPECT_EQ(Scan(40, 42, fake.port(), fake.port()).size(), 1u);
    EXPECT_EQ(Scan(40, 42, hanging.port(), hanging.port()).size(), 0u);
    // The fake closes its side of each probe on its own thread.
    const auto end = Clock::now() + 5s;
    while (OpenDescriptors() != before && Clock::now() < end)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(OpenDescriptors(), before);
}

// Descriptors past 1024 are common with hundreds of pollers.
TEST_F(ScanRangeTest, FindsClientsWithDescriptorsPast1024) {
    constexpr int kSpare = 1100;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit saved = limit;
    if (limit.rlim_cur < kSpare + 200) {
        if (limit.rlim_max < kSpare + 200)
            GTEST_SKIP() << "descriptor limit " << limit.rlim_max;
        limit.rlim_cur = kSpare + 200;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    std::vector<int> spare;
    for (int i = 0; i < kSpare; ++i)
        spare.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_GE(spare.back(), 1024);
    FakeClient& fake = Client("127.0.0.50");
    const std::vector<TwScanResult> found = Scan(50, 50, fake.port(), fake.port());
    for (int fd : spare)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].authorised);
}

}  // namespace
