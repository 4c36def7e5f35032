// Stopping pollers: whatever a poller is doing, it ends at once and hands
// over nothing more; many pollers stop together.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/core/poller_fixture.h"
#include "tests/support/full_backlog.h"

namespace {

using namespace std::chrono_literals;

class PollerStopTest : public PollerTest {
  protected:
    // Idle waits end at once on a stop; the bound is slack for sanitizer
    // builds on a busy machine.
    static constexpr auto kStopBound = 250ms;

    // Destroys the poller, expecting it gone within the bound and no snapshot
    // handed over from the moment of the stop.
    void ExpectQuickStop() {
        const size_t handed_over = SnapshotCount();
        const auto stopping = Clock::now();
        poller.reset();
        EXPECT_LT(Clock::now() - stopping, kStopBound);
        EXPECT_EQ(SnapshotCount(), handed_over);
    }
};

TEST_F(PollerStopTest, DuringTheStartDelay) {
    StartPoller(100, 60000);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Requests().empty());
    ExpectQuickStop();
}

TEST_F(PollerStopTest, DuringThePause) {
    StartPoller(60000);
    ASSERT_TRUE(Snapshot(1));
    ExpectQuickStop();
}

TEST_F(PollerStopTest, DuringTheBackOff) {
    fake.set_mode(FakeMode::refuse);
    StartPoller(100);
    ASSERT_TRUE(Snapshot(1));
    ExpectQuickStop();
}

TEST_F(PollerStopTest, DuringTheAuthorisationTheClientNeverAnswers) {
    fake.set_mode(FakeMode::silent);
    StartPoller(100);
    ASSERT_TRUE(WaitForRequest("auth1"));
    ASSERT_EQ(Requests(), std::vector<std::string>{"auth1"});
    ExpectQuickStop();
}

TEST_F(PollerStopTest, DuringALateRequestOfACycleTheClientNeverAnswers) {
    // The rest of an interrupted cycle must not pass for a connected snapshot.
    fake.expect([](const FakeRequest& r) { return r.element == "get_notices"; },
                FakeReply::silence());
    StartPoller(100);
    ASSERT_TRUE(WaitForRequest("get_notices"));
    ExpectQuickStop();
}

TEST_F(PollerStopTest, DuringAConnectThatHangs) {
    FullBacklogPort hanging;
    ASSERT_NE(hanging.port(), 0);
    StartPoller(100, 0, hanging.port());
    std::this_thread::sleep_for(300ms);
    ExpectQuickStop();
}

TEST_F(PollerStopTest, ManyIdlePollersStopTogether) {
    constexpr int kPollers = 16;
    std::atomic<int> connected{0};
    std::vector<std::unique_ptr<TwPoller>> pollers;
    for (int i = 0; i < kPollers; ++i) {
        auto& p = pollers.emplace_back(std::make_unique<TwPoller>());
        p->computer.name = wxString::Format("box%d", i);
        p->computer.host = wxS("127.0.0.1");
        p->computer.port = fake.port();
        p->computer.password = kPassword;
        p->interval_ms = 60000;
        p->callback = [&connected](std::shared_ptr<TwSnapshot> s) { connected += s->connected; };
        p->Start();
    }
    for (int i = 0; i < 100 && connected < kPollers; ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(connected, kPollers);
    const auto stopping = Clock::now();
    TwStopPollers(pollers);
    EXPECT_LT(Clock::now() - stopping, 400ms);
    EXPECT_TRUE(pollers.empty());
}

}  // namespace
