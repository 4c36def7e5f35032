/*
 * Real pollers run against fake computers on the loopback, and these tests check that command jobs
 * posted through TwPostJobs reach the right client and show up in the next snapshot. Each poller's
 * callback runs on its own thread and appends snapshots to a list per computer under a mutex, then
 * wakes a condition variable; Snapshot waits up to ten seconds for the n-th one. SnapshotAfter
 * first waits until the fake has received a job's request and then waits for the next snapshot,
 * which relies on jobs running before the poll of their cycle.
 */
#include "app/tw_commandjobs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/app/fake_computers.h"

namespace {

using namespace std::chrono_literals;

// Pollers watching fake computers, and the snapshots each hands over.
class CommandJobsMtTest : public ::testing::Test {
  protected:
    FakeComputers fakes;
    // Owns the pollers; poller_by_name holds raw pointers to these same objects for TwPostJobs.
    std::map<wxString, std::unique_ptr<TwPoller>> pollers;
    std::map<wxString, TwPoller*> poller_by_name;

    // mutex_, arrived_ and snapshots_ are declared later and so destroyed earlier, so the pollers
    // are stopped and cleared here while the callback's targets still exist.
    void TearDown() override {
        for (auto& [name, poller] : pollers)
            poller->RequestStop();
        pollers.clear();
    }

    void StartPoller(const wxString& name) {
        auto poller = std::make_unique<TwPoller>();
        poller->computer.name = name;
        poller->computer.host = wxS("127.0.0.1");
        poller->computer.port = fakes[name].fake->port();
        poller->computer.password = FakeComputers::kPassword;
        poller->interval_ms = 100;
        // Runs on the poller's thread, hence the lock before touching snapshots_.
        poller->callback = [this, name](std::shared_ptr<TwSnapshot> snapshot) {
            std::lock_guard lock(mutex_);
            snapshots_[name].push_back(std::move(snapshot));
            arrived_.notify_all();
        };
        poller->Start();
        // Taken before the move; moving the unique_ptr does not change the object it points to.
        poller_by_name[name] = poller.get();
        pollers[name] = std::move(poller);
    }

    // Snapshot number n (from 1) of a computer; null when it did not come.
    std::shared_ptr<TwSnapshot> Snapshot(const wxString& name, size_t n) {
        std::unique_lock lock(mutex_);
        // n counts from 1, so n=1 returns element 0.
        arrived_.wait_for(lock, 10s, [&] { return snapshots_[name].size() >= n; });
        // Checked again, since the wait may have ended at the 10 s timeout.
        return snapshots_[name].size() >= n ? snapshots_[name][n - 1] : nullptr;
    }

    size_t SnapshotCount(const wxString& name) {
        std::lock_guard lock(mutex_);
        return snapshots_[name].size();
    }

    // The first snapshot taken after the client received a request with
    // this element: jobs run before the poll of their cycle, so it is the
    // next one handed over.
    std::shared_ptr<TwSnapshot> SnapshotAfter(const wxString& name, const std::string& element) {
        // An empty text means the fake never got the request within AwaitRequest's wait.
        if (fakes[name].AwaitRequest(element).empty())
            return nullptr;
        // One past the count at this moment: with 3 snapshots handed over so far, this waits for
        // the 4th.
        return Snapshot(name, SnapshotCount(name) + 1);
    }

    // Posts a command and checks that every job found its poller.
    void Post(TwCommand command) {
        // Sized before the move empties command.jobs; TwPostJobs returns how many jobs found a
        // poller.
        const size_t jobs = command.jobs.size();
        EXPECT_EQ(TwPostJobs(std::move(command.jobs), poller_by_name), int(jobs));
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<wxString, std::vector<std::shared_ptr<TwSnapshot>>> snapshots_;
};

const TwTaskRow* FindTask(const TwSnapshot& snapshot, const wxString& name) {
    for (const TwTaskRow& row : snapshot.tasks)
        if (row.name == name)
            return &row;
    return nullptr;
}

const TwProjectRow* FindProject(const TwSnapshot& snapshot, const wxString& url) {
    for (const TwProjectRow& row : snapshot.projects)
        if (row.master_url == url)
            return &row;
    return nullptr;
}

const TwTransferRow* FindTransfer(const TwSnapshot& snapshot, const wxString& file) {
    for (const TwTransferRow& row : snapshot.transfers)
        if (row.file_name == file)
            return &row;
    return nullptr;
}

TEST_F(CommandJobsMtTest, TaskSuspendResumeAndAbortShowInTheNextSnapshot) {
    // A name that needs both UTF-8 and XML escaping on its way to the client.
    const wxString odd = wxString::FromUTF8("Z\xC3\xBCrich <&> \xE2\x82\xAC task");
    FakeComputer& box = fakes.Add("box");
    box.fake->locked([&] {
        for (FakeTask& task : box.state->tasks) {
            // Renames the first task matching these fields, which the first snapshot must then
            // show as ready to start.
            if (task.state == 2 && !task.active && task.scheduler_state == 0) {
                task.name = odd.utf8_string();
                break;
            }
        }
    });
    // A second computer that no command names, checked at the end.
    fakes.Add("other");
    StartPoller("box");
    StartPoller("other");

    auto first = Snapshot("box", 1);
    ASSERT_TRUE(first);
    const TwTaskRow* ready = FindTask(*first, odd);
    ASSERT_TRUE(ready);
    ASSERT_EQ(ready->status_category, TwCategoryReadyToStart);
    // A copy, posted with each of the three commands below.
    const TwTaskRow task = *ready;

    Post(TwTaskCommand({task}, "suspend"));
    auto after = SnapshotAfter("box", "suspend_result");
    ASSERT_TRUE(after);
    ASSERT_TRUE(FindTask(*after, odd));
    EXPECT_EQ(FindTask(*after, odd)->status_category, TwCategorySuspended);

    Post(TwTaskCommand({task}, "resume"));
    after = SnapshotAfter("box", "resume_result");
    ASSERT_TRUE(after);
    EXPECT_EQ(FindTask(*after, odd)->status_category, TwCategoryReadyToStart);

    Post(TwTaskCommand({task}, "abort"));
    after = SnapshotAfter("box", "abort_result");
    ASSERT_TRUE(after);
    EXPECT_EQ(FindTask(*after, odd)->status_category, TwCategoryAbort);

    // The other computer was never asked.
    EXPECT_EQ(fakes["other"].Received("suspend_result"), 0u);
    EXPECT_EQ(fakes["other"].Received("abort_result"), 0u);
}

TEST_F(CommandJobsMtTest, EveryProjectOperationShowsInTheNextSnapshot) {
    fakes.Add("box");
    StartPoller("box");
    auto first = Snapshot("box", 1);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->projects.empty());
    const TwProjectRow project = first->projects.front();
    ASSERT_FALSE(project.suspended);
    const wxString url = project.master_url;
    // A category of -1 counts every task of the project.
    auto tasksOf = [&](const TwSnapshot& s, int category) {
        return std::count_if(s.tasks.begin(), s.tasks.end(), [&](const TwTaskRow& t) {
            return t.project_url == url && (category < 0 || t.status_category == category);
        });
    };
    // The update case needs tasks ready to report, or it could show no effect.
    ASSERT_GT(tasksOf(*first, TwCategoryReadyToReport), 0);

    struct Case {
        const char* op;
        std::function<bool(const TwSnapshot&)> shows;
    };
    // Run in order on one project, each case building on the last: resume checks the flag that
    // suspend set, and detach comes last because the project is gone after it.
    const Case cases[] = {
        {"suspend", [&](const TwSnapshot& s) { return FindProject(s, url)->suspended; }},
        {"resume", [&](const TwSnapshot& s) { return !FindProject(s, url)->suspended; }},
        {"nomorework", [&](const TwSnapshot& s) { return FindProject(s, url)->no_new_work; }},
        {"allowmorework", [&](const TwSnapshot& s) { return !FindProject(s, url)->no_new_work; }},
        {"update",
         [&](const TwSnapshot& s) {
             return tasksOf(s, TwCategoryReadyToReport) == 0 && tasksOf(s, -1) > 0;
         }},
        {"reset", [&](const TwSnapshot& s) { return FindProject(s, url) && tasksOf(s, -1) == 0; }},
        {"detach", [&](const TwSnapshot& s) { return !FindProject(s, url); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Post(TwProjectCommand({project}, c.op));
        // The request's element is "project_" followed by the operation.
        auto after = SnapshotAfter("box", std::string("project_") + c.op);
        ASSERT_TRUE(after);
        ASSERT_TRUE(c.op == std::string("detach") || FindProject(*after, url));
        EXPECT_TRUE(c.shows(*after));
    }
}

TEST_F(CommandJobsMtTest, TransferRetryAndAbortShowInTheNextSnapshot) {
    fakes.Add("box");
    StartPoller("box");
    auto first = Snapshot("box", 1);
    ASSERT_TRUE(first);
    const TwTransferRow* waiting = nullptr;
    // Keeps the last transfer with this status.
    for (const TwTransferRow& row : first->transfers)
        if (row.status == "Retry pending")
            waiting = &row;
    ASSERT_TRUE(waiting);
    const TwTransferRow transfer = *waiting;

    Post(TwTransferCommand({transfer}, "retry"));
    auto after = SnapshotAfter("box", "retry_file_transfer");
    ASSERT_TRUE(after);
    ASSERT_TRUE(FindTransfer(*after, transfer.file_name));
    // After the retry the status still ends in " pending", but it is no longer "Retry pending".
    EXPECT_TRUE(FindTransfer(*after, transfer.file_name)->status.EndsWith(" pending"));
    EXPECT_NE(FindTransfer(*after, transfer.file_name)->status, "Retry pending");

    Post(TwTransferCommand({transfer}, "abort"));
    after = SnapshotAfter("box", "abort_file_transfer");
    ASSERT_TRUE(after);
    EXPECT_FALSE(FindTransfer(*after, transfer.file_name));
}

TEST_F(CommandJobsMtTest, ReportAllUpdatesEachPairOnce) {
    for (const wxString name : {"box", "other"}) {
        FakeComputer& computer = fakes.Add(name);
        computer.fake->locked([&] {  // tasks of a suspended project are not ready
            for (FakeProject& project : computer.state->projects)
                project.suspended = false;
        });
        StartPoller(name);
    }
    std::set<std::pair<wxString, wxString>> ready;
    size_t readyTasks = 0;
    for (const wxString name : {"box", "other"}) {
        auto first = Snapshot(name, 1);
        ASSERT_TRUE(first);
        for (const TwTaskRow& row : first->tasks) {
            if (row.status_category == TwCategoryReadyToReport) {
                ready.insert({row.computer, row.project_url});
                ++readyTasks;
            }
        }
    }
    ASSERT_EQ(ready.size(), 4u);  // two projects on each computer
    // More tasks than pairs, so an update per task instead of per pair would show as extra
    // requests.
    ASSERT_GT(readyTasks, ready.size());

    // One project update per computer and project pair.
    Post(TwReportAllCommand(ready));
    for (const wxString name : {"box", "other"}) {
        SCOPED_TRACE(name);
        auto after = SnapshotAfter(name, "project_update");
        ASSERT_TRUE(after);
        // Both updates of a computer ran before its next poll.
        EXPECT_EQ(fakes[name].Received("project_update"), 2u);
        for (const TwTaskRow& row : after->tasks)
            EXPECT_NE(row.status_category, TwCategoryReadyToReport) << row.name;
    }
}

TEST_F(CommandJobsMtTest, ModesReachEveryTargetedClient) {
    fakes.Add("a");
    fakes.Add("b");
    StartPoller("a");
    StartPoller("b");
    // Every mode id in the range, each sent to both computers.
    for (int id = kTwModeNetworkId; id <= kTwModeLastId; ++id) {
        SCOPED_TRACE(id);
        const TwModeChoice choice = *TwModeOfId(id);
        const char* element = choice.kind == TwModeKind::network ? "set_network_mode"
                              : choice.kind == TwModeKind::run   ? "set_run_mode"
                                                                 : "set_gpu_mode";
        // Counts are taken first, since the same element repeats across ids.
        std::map<wxString, size_t> before;
        for (const wxString name : {"a", "b"})
            before[name] = fakes[name].Received(element);
        Post(TwModeCommand(choice, {"a", "b"}));
        for (const wxString name : {"a", "b"}) {
            FakeComputer& computer = fakes[name];
            ASSERT_TRUE(computer.AwaitCount(element, before[name] + 1));
            // A zero duration; the mode must then be set as permanent, with temp left at 0.
            EXPECT_NE(computer.AwaitRequest(element).find("<duration>0.000000</duration>"),
                      std::string::npos);
            const FakeRunMode mode = computer.fake->locked([&] {
                const FakeControl& c = *computer.control;
                return choice.kind == TwModeKind::network ? c.network
                       : choice.kind == TwModeKind::run   ? c.run
                                                          : c.gpu;
            });
            EXPECT_EQ(mode.perm, choice.mode);
            EXPECT_EQ(mode.temp, 0);
        }
    }
}

TEST_F(CommandJobsMtTest, ModeWithADurationIsTemporary) {
    FakeComputer& box = fakes.Add("box");
    StartPoller("box");
    // Posted straight to the poller, without TwPostJobs.
    poller_by_name["box"]->Post(TwModeJob(TwModeKind::gpu, 3, 3600));
    EXPECT_NE(box.AwaitRequest("set_gpu_mode").find("<duration>3600.000000</duration>"),
              std::string::npos);
    const FakeRunMode gpu = box.fake->locked([&] { return box.control->gpu; });
    // The temporary mode is 3, while the permanent one stays at 2.
    EXPECT_EQ(gpu.temp, 3);
    EXPECT_EQ(gpu.perm, 2);
    // The remaining delay, measured from now, must fall within 60 s of the hour given.
    EXPECT_NEAR(gpu.delay(double(time(nullptr))), 3600, 60);
}

TEST_F(CommandJobsMtTest, BenchmarksAndConfigReReadReachEachComputer) {
    fakes.Add("a");
    fakes.Add("b");
    StartPoller("a");
    StartPoller("b");
    Post(TwBenchmarksCommand({"a", "b"}));
    // Only b is asked to read its config again, so a must get no such request.
    Post(TwReadConfigCommand({"b"}));
    for (const wxString name : {"a", "b"}) {
        ASSERT_FALSE(fakes[name].AwaitRequest("run_benchmarks").empty());
        EXPECT_EQ(fakes[name].fake->locked([&] { return fakes[name].control->benchmarks_run; }), 1);
    }
    EXPECT_FALSE(fakes["b"].AwaitRequest("read_cc_config").empty());
    EXPECT_EQ(fakes["a"].Received("read_cc_config"), 0u);
}

TEST_F(CommandJobsMtTest, ASilentClientDoesNotDelayTheOthers) {
    // A fake that never answers, placed first in the command's targets.
    fakes.AddSilent("mute");
    fakes.Add("a");
    fakes.Add("b");
    for (const wxString name : {"mute", "a", "b"})
        StartPoller(name);
    // Both responsive pollers have handed over a snapshot before the timing starts.
    ASSERT_TRUE(Snapshot("a", 1));
    ASSERT_TRUE(Snapshot("b", 1));

    const auto start = std::chrono::steady_clock::now();
    Post(TwBenchmarksCommand({"mute", "a", "b"}));
    for (const wxString name : {"a", "b"})
        EXPECT_FALSE(fakes[name].AwaitRequest("run_benchmarks", 3s).empty()) << name;
    // Under 3 s in total shows that a and b did not wait on the silent one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(fakes["mute"].Received("run_benchmarks"), 0u);
}

}  // namespace
