// A poller's connection: the "not connected" snapshot and its 5-second
// back-off, reconnecting after failed requests, and jobs that wait for the
// client to come back.
#include <algorithm>
#include <chrono>
#include <future>

#include "tests/core/poller_fixture.h"

namespace {

using namespace std::chrono_literals;

// Only the computer name from StartPoller survives; host, version and every list must be empty, so
// nothing from an earlier connected cycle carries over.
void ExpectNotConnected(const TwSnapshot& snapshot) {
    EXPECT_FALSE(snapshot.connected);
    EXPECT_EQ(snapshot.computer, "box");
    EXPECT_EQ(snapshot.error, "not connected");
    EXPECT_EQ(snapshot.host, "");
    EXPECT_EQ(snapshot.version, "");
    EXPECT_TRUE(snapshot.tasks.empty());
    EXPECT_TRUE(snapshot.projects.empty());
    EXPECT_TRUE(snapshot.transfers.empty());
    EXPECT_TRUE(snapshot.messages.empty());
    EXPECT_TRUE(snapshot.history.empty());
    EXPECT_TRUE(snapshot.notices.empty());
    EXPECT_TRUE(snapshot.stats.empty());
}

bool IsRequest(const FakeRequest& request, const char* element) {
    return request.element == element;
}

// Snapshot 2 can only follow the 5-second back-off, hence its 10-s wait and the 4800 ms lower
// bound on the gap between arrivals.
TEST_F(PollerTest, UnreachableClientGivesNotConnectedThenRetriesAfterFiveSecondsJobFirst) {
    fake.set_mode(FakeMode::refuse);
    StartPoller(100);
    auto down = Snapshot(1);
    ASSERT_TRUE(down);
    ExpectNotConnected(*down);

    std::promise<void> ran;
    // Queued while the client refuses, so it can run only once a connection succeeds.
    poller->Post([&ran](RPC_CLIENT& rpc) {
        rpc.run_benchmarks();
        ran.set_value();
    });
    fake.set_mode(FakeMode::serve);
    auto up = Snapshot(2, 10s);
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->connected);
    EXPECT_GE(ArrivalOf(2) - ArrivalOf(1), 4800ms);
    // A zero wait just polls: the job must already have run when snapshot 2 arrived.
    EXPECT_EQ(ran.get_future().wait_for(0s), std::future_status::ready);

    // The queued job runs right after the authorisation, and the state follows it.
    std::vector<std::string> requests = Requests();
    // std::min stops resize padding a short list with empty strings.
    requests.resize(std::min<size_t>(requests.size(), 5));
    EXPECT_EQ(requests, (std::vector<std::string>{"auth1", "auth2", "run_benchmarks", "get_state",
                                                  "get_results"}));
}

TEST_F(PollerTest, ClientLostAfterACompletedCycleGivesAnEmptyNotConnectedSnapshot) {
    StartPoller(100);
    ASSERT_TRUE(Snapshot(1));
    fake.set_mode(FakeMode::refuse);
    fake.drop_connections();
    std::shared_ptr<TwSnapshot> down;
    // Snapshots already under way may still be connected, so up to nine are read, 3 s each, until
    // the first one that is not.
    for (size_t n = 2; !down && n < 10; ++n) {
        auto snapshot = Snapshot(n, 3s);
        ASSERT_TRUE(snapshot);
        if (!snapshot->connected)
            down = snapshot;
    }
    ASSERT_TRUE(down);
    ExpectNotConnected(*down);
}

// One garbled get_results reply must bring a connected snapshot 2 within 1 s of the wake-up
// despite the 60-s pause; two auth1 requests mean one reconnect and no back-off.
TEST_F(PollerTest, OneFailedTaskRequestReconnectsAtOnceWithoutASnapshot) {
    StartPoller(60000);
    ASSERT_TRUE(Snapshot(1));
    fake.expect([](const FakeRequest& r) { return IsRequest(r, "get_results"); },
                FakeReply::garbage());
    const auto woken = Clock::now();
    poller->Post([](RPC_CLIENT&) {});  // ends the pause
    auto next = Snapshot(2, 3s);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->connected);
    EXPECT_LT(ArrivalOf(2) - woken, 1s);
    auto requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "auth1"), 2);
}

// get_state fails first, then get_results on the reconnected client; that second failure in a row
// gives the not-connected snapshot 2 and the back-off, and auth1 appears three times: first login,
// reconnect, after back-off.
TEST_F(PollerTest, StateThenTaskRequestFailingInARowGiveNotConnectedAndTheBackOff) {
    StartPoller(60000);
    ASSERT_TRUE(Snapshot(1));
    fake.expect([](const FakeRequest& r) { return IsRequest(r, "get_state"); },
                FakeReply::garbage());
    fake.expect([](const FakeRequest& r) { return IsRequest(r, "get_results"); },
                FakeReply::garbage());
    poller->Post([](RPC_CLIENT&) {});  // ends the pause; the state is due after it

    auto down = Snapshot(2, 3s);
    ASSERT_TRUE(down);
    ExpectNotConnected(*down);
    auto up = Snapshot(3, 10s);
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->connected);
    EXPECT_GE(ArrivalOf(3) - ArrivalOf(2), 4800ms);
    auto requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "auth1"), 3);
}

}  // namespace
