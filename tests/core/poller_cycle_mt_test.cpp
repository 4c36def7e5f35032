// What a poller asks its client, in which order and how often, and what its
// snapshots hold: tasks and lists, finished tasks once, messages by number.
#include <algorithm>
#include <chrono>
#include <future>
#include <map>

#include "tests/core/poller_fixture.h"

namespace {

using namespace std::chrono_literals;

// The requests split into cycles; each cycle ends with the version exchange.
std::vector<std::vector<std::string>> Cycles(const std::vector<std::string>& requests) {
    // Starts with one open cycle; each exchange_versions closes it and opens the next, and
    // pop_back drops the last, which is empty or an unfinished cycle. Example: {a,
    // exchange_versions, b} becomes {{a, exchange_versions}, {b}}, then {{a, exchange_versions}}.
    std::vector<std::vector<std::string>> cycles(1);
    for (const std::string& request : requests) {
        cycles.back().push_back(request);
        if (request == "exchange_versions")
            cycles.emplace_back();
    }
    cycles.pop_back();
    return cycles;
}

bool Contains(const std::vector<std::string>& requests, const std::string& element) {
    return std::find(requests.begin(), requests.end(), element) != requests.end();
}

// Sequence numbers in snapshot order, to compare with Range.
std::vector<int> Seqnos(const TwSnapshot& snapshot) {
    std::vector<int> seqnos;
    for (const TwMessageRow& message : snapshot.messages)
        seqnos.push_back(message.seqno);
    return seqnos;
}

// Both ends are included: Range(101, 2100) holds 2000 numbers, and first above last gives an empty
// list.
std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int i = first; i <= last; ++i)
        numbers.push_back(i);
    return numbers;
}

FakeMessage Message(int seqno, const std::string& body) {
    FakeMessage message;
    message.seqno = seqno;
    // The newline is added here, yet the snapshot checks below expect the bare body.
    message.body = body + "\n";
    return message;
}

TEST_F(PollerTest, FirstCycleAsksForEverythingInOrderLaterOnesSkipStateAndStatistics) {
    StartPoller(100);
    auto first = Snapshot(1);
    ASSERT_TRUE(first);
    ASSERT_TRUE(Snapshot(2));
    StopPoller();

    const std::vector<std::string> expected = {
        "auth1", "auth2", "get_state", "get_results", "get_project_status", "get_file_transfers",
        "get_old_results", "get_messages", "get_statistics", "get_notices", "exchange_versions",
        // The second cycle: the state is not due for 300 cycles, statistics for 600.
        "get_results", "get_project_status", "get_file_transfers", "get_old_results",
        "get_messages", "get_notices", "exchange_versions"};
    std::vector<std::string> requests = Requests();
    // Asserted first so a short list fails here instead of being padded with empty strings by
    // resize.
    ASSERT_GE(requests.size(), expected.size());
    requests.resize(expected.size());
    EXPECT_EQ(requests, expected);

    EXPECT_TRUE(first->connected);
    EXPECT_EQ(first->computer, "box");
    EXPECT_EQ(first->error, "");
    EXPECT_EQ(first->host, "fakehost");
    EXPECT_EQ(first->platform, "x86_64-pc-linux-gnu");
    EXPECT_EQ(first->version, "8.0.4");
    EXPECT_EQ(first->tasks.size(), 20u);
    EXPECT_EQ(first->projects.size(), 2u);
    EXPECT_EQ(first->transfers.size(), 2u);
    EXPECT_EQ(first->history.size(), 3u);
    EXPECT_EQ(first->messages.size(), 5u);
    EXPECT_EQ(first->notices.size(), 5u);
    EXPECT_EQ(first->stats.size(), 2u);
    // Task rows are built with the state's names, read earlier in the cycle.
    EXPECT_EQ(first->tasks[0].project, state->projects[0].name);
}

// With no pause the periods shrink to 16 and 31 cycles; the numbers below are cycle numbers from
// 1, and cycle 1 asks for both.
TEST_F(PollerTest, WithoutPauseStateComesEvery16thCycleAndStatisticsEvery31st) {
    StartPoller(0);
    ASSERT_TRUE(Snapshot(34));
    StopPoller();
    const auto cycles = Cycles(Requests());
    // Cycles keeps only cycles ended by exchange_versions, and 34 of them are required.
    ASSERT_GE(cycles.size(), 34u);
    std::vector<int> state_in, stats_in;
    for (int i = 0; i < 34; ++i) {
        if (Contains(cycles[i], "get_state"))
            state_in.push_back(i + 1);
        if (Contains(cycles[i], "get_statistics"))
            stats_in.push_back(i + 1);
    }
    EXPECT_EQ(state_in, (std::vector<int>{1, 17, 33}));
    EXPECT_EQ(stats_in, (std::vector<int>{1, 32}));
    // Statistics are handed over in every snapshot, not only when asked for.
    EXPECT_EQ(Snapshot(2)->stats.size(), 2u);
}

// A job posted during a 10-s pause must run within 300 ms, and the next cycle must begin with it,
// then get_state, which is not otherwise due in cycle 2, then get_results.
TEST_F(PollerTest, JobPostedDuringThePauseRunsAtOnceAndTheStateFollows) {
    StartPoller(10000);  // the state is due every fourth cycle
    ASSERT_TRUE(Snapshot(1));
    // The promise carries the time the job ran on the poller's thread back to the test.
    std::promise<Clock::time_point> ran;
    auto ran_at = ran.get_future();
    const auto posted = Clock::now();
    poller->Post([&ran](RPC_CLIENT& rpc) {
        rpc.run_benchmarks();
        ran.set_value(Clock::now());
    });
    ASSERT_EQ(ran_at.wait_for(2s), std::future_status::ready);
    EXPECT_LT(ran_at.get() - posted, 300ms);
    ASSERT_TRUE(Snapshot(2, 2s));
    StopPoller();

    const auto cycles = Cycles(Requests());
    ASSERT_GE(cycles.size(), 2u);
    ASSERT_GE(cycles[1].size(), 3u);
    EXPECT_EQ(cycles[1][0], "run_benchmarks");
    EXPECT_EQ(cycles[1][1], "get_state");
    EXPECT_EQ(cycles[1][2], "get_results");
}

// An old result added after two snapshots must appear in exactly one snapshot, like each of the
// three initial ones.
TEST_F(PollerTest, FinishedTaskIsHandedOnInExactlyOneSnapshot) {
    StartPoller(100);
    ASSERT_TRUE(Snapshot(2));
    fake.locked([&] {
        // Copying an existing record and renaming it yields one new finished task.
        FakeOldResult late = state->old_results.back();
        late.name = "late_0";
        state->old_results.push_back(late);
    });
    // A cycle in flight during the change may have read the old list; two more snapshots ensure
    // one full cycle after it.
    const size_t last = SnapshotCount() + 2;  // its cycle began after the change
    ASSERT_TRUE(Snapshot(last));

    std::map<wxString, int> times_handed_on;
    for (size_t n = 1; n <= last; ++n) {
        for (const TwHistoryRow& row : Snapshot(n)->history)
            ++times_handed_on[row.name];
    }
    const std::map<wxString, int> expected = {
        {"old_0_0", 1}, {"old_1_0", 1}, {"old_2_0", 1}, {"late_0", 1}};
    EXPECT_EQ(times_handed_on, expected);
    // The three initial results all come in the first snapshot.
    EXPECT_EQ(Snapshot(1)->history.size(), 3u);
}

TEST_F(PollerTest, FinishedTasksAreHandedOnAgainOnceTheirNamesAreForgotten) {
    // Above 5000 names the set of handed-on tasks starts afresh.
    fake.locked(
        [&] { *state = make_fake_state({.projects = 1, .tasks = 1, .old_results = 5001}); });
    StartPoller(100);
    // Two cycles of 5001 records take a while under the sanitizers.
    ASSERT_TRUE(Snapshot(2, std::chrono::seconds(60)));
    // Had the 5001 names been kept, snapshot 2 would hold none; both hold all 5001.
    EXPECT_EQ(Snapshot(1)->history.size(), 5001u);
    EXPECT_EQ(Snapshot(2)->history.size(), 5001u);
}

// Snapshots carry the whole kept log, so after 6 and 7 are added the later one lists 1 to 7; the
// first request asks after seqno 0 and the last after 7.
TEST_F(PollerTest, MessagesAreTakenOnceBySequenceNumber) {
    StartPoller(100);
    ASSERT_TRUE(Snapshot(1));
    EXPECT_EQ(Seqnos(*Snapshot(1)), Range(1, 5));
    EXPECT_EQ(Snapshot(1)->messages[0].body, "Message 1");
    fake.locked([&] {
        state->messages.push_back(Message(6, "six"));
        state->messages.push_back(Message(7, "seven"));
    });
    // Two more snapshots guarantee a cycle that began after the new messages.
    auto later = Snapshot(SnapshotCount() + 2);
    ASSERT_TRUE(later);
    StopPoller();
    EXPECT_EQ(Seqnos(*later), Range(1, 7));
    EXPECT_EQ(later->messages.back().body, "seven");

    // Each request asks only for what comes after the highest number taken.
    std::vector<std::string> asked;
    for (const FakeRequest& request : fake.requests()) {
        if (request.element == "get_messages")
            asked.push_back(request.text);
    }
    ASSERT_GE(asked.size(), 2u);
    EXPECT_NE(asked.front().find("<seqno>0</seqno>"), std::string::npos) << asked.front();
    EXPECT_NE(asked.back().find("<seqno>7</seqno>"), std::string::npos) << asked.back();
}

// 2100 messages leave 101 to 2100; one more, 2101, pushes 101 out and leaves 102 to 2101.
TEST_F(PollerTest, KeepsTheNewest2000Messages) {
    fake.locked([&] { *state = make_fake_state({.projects = 1, .tasks = 1, .messages = 2100}); });
    StartPoller(100);
    ASSERT_TRUE(Snapshot(1));
    EXPECT_EQ(Seqnos(*Snapshot(1)), Range(101, 2100));
    fake.locked([&] { state->messages.push_back(Message(2101, "newest")); });
    auto later = Snapshot(SnapshotCount() + 2);
    ASSERT_TRUE(later);
    EXPECT_EQ(Seqnos(*later), Range(102, 2101));
}

TEST_F(PollerTest, ClientThatNumbersItsMessagesAfreshIsFollowedAfterItsRestart) {
    // get_message_count answers with the highest seqno in the shared state, so after the restart
    // it drops from 5 to 2.
    fake.handle("get_message_count", [state = state](const FakeRequest&) {
        const int highest = state->messages.empty() ? 0 : state->messages.back().seqno;
        return FakeReply::body("<seqno>" + std::to_string(highest) + "</seqno>\n");
    });
    StartPoller(100);
    ASSERT_TRUE(Snapshot(1));
    ASSERT_EQ(Seqnos(*Snapshot(1)), Range(1, 5));

    // A restarted client: new connection, its log numbered from 1 again.
    fake.locked([&] { state->messages = {Message(1, "restarted"), Message(2, "again")}; });
    // Dropping the connections forces a new one; the later snapshot must hold only the renumbered
    // 1 and 2, not the old five merged in.
    fake.drop_connections();
    auto later = Snapshot(SnapshotCount() + 2);
    ASSERT_TRUE(later);
    EXPECT_EQ(Seqnos(*later), Range(1, 2));
    EXPECT_EQ(later->messages[0].body, "restarted");
}

TEST_F(PollerTest, CpuSamplesKeepOnlyTasksTheClientStillLists) {
    StartPoller(100);
    ASSERT_TRUE(Snapshot(1));
    std::string gone;
    fake.locked([&] {
        // An active task with elapsed_time above 1 is removed while the poller runs.
        auto running =
            std::find_if(state->tasks.begin(), state->tasks.end(),
                         [](const FakeTask& t) { return t.active && t.elapsed_time > 1; });
        ASSERT_NE(running, state->tasks.end());
        gone = running->name;
        state->tasks.erase(running);
    });
    ASSERT_TRUE(Snapshot(SnapshotCount() + 2));
    StopPoller();
    // Read after StopPoller, when the poller's members are safe to read; the removed task's
    // samples are gone while others remain.
    EXPECT_FALSE(poller->samples.contains(gone));
    EXPECT_FALSE(poller->samples.empty());
}

}  // namespace
