// Commands through the main window reach the right fake clients and show in
// their next snapshots; a silent client delays nobody.
#include <wx/treectrl.h>

#include "tests/app/fake_frame_fixture.h"

namespace {

using namespace std::chrono_literals;

// Adds one shared setup to the fake-client fixture, so that each test starts with two answering
// clients in one group, a client that never answers and a disabled entry.
class CommandsFrameTest : public FakeFrameTest {
  protected:
    // Computers a and b (group "Lab") and mute, served by fakes; off is
    // disabled. Returns once a and b have shown their tasks.
    void OpenOnFakes() {
        fakes.Add("a");
        fakes.Add("b");
        // mute gets a poller, but its fake never answers; the mode test uses it to show that one
        // silent client holds up no other.
        fakes.AddSilent("mute");
        // A short poll interval lets the first snapshots, and each change a command causes, show
        // within the waits below.
        gSettings.poll_interval_ms = 200;
        Open({Fake("a", "Lab"), Fake("b", "Lab"), Fake("mute"), Computer("off", "", false)});
        // A failed ASSERT here returns from OpenOnFakes only, so the calling test body still runs
        // on.
        ASSERT_TRUE(PumpUntil(
            [&] { return !Snapshot("a").tasks.empty() && !Snapshot("b").tasks.empty(); }));
    }
};

// Copies one row once per name, changing only its computer, so a single real row can be aimed at
// several computers, including ones without a poller.
template <class Row>
std::vector<Row> WithComputer(Row row, std::initializer_list<const char*> computers) {
    std::vector<Row> rows;
    for (const char* computer : computers) {
        row.computer = computer;
        rows.push_back(row);
    }
    return rows;
}

TEST_F(CommandsFrameTest, RowCommandsReachTheirClientAndShowInItsSnapshots) {
    OpenOnFakes();
    const TwSnapshot& a = Snapshot("a");
    auto ready = std::find_if(a.tasks.begin(), a.tasks.end(), [](const TwTaskRow& t) {
        return t.status_category == TwCategoryReadyToStart;
    });
    ASSERT_NE(ready, a.tasks.end());
    const wxString task = ready->name;

    // Rows of a disabled and of a removed computer get no job and no count.
    frame->OnTaskOp(WithComputer(*ready, {"a", "off", "gone"}), "suspend");
    // Only the row on a counts, since off and gone have no poller; the first part of the log pair
    // is empty for this line.
    EXPECT_EQ(Status(), "suspend: 1 task(s)");
    EXPECT_EQ(LastLog(), std::make_pair(wxString(), wxString("task suspend: 1 task(s)")));
    // Success is read from a's later snapshots: the task is found by name, and the lambda stays
    // false until that row shows as suspended.
    EXPECT_TRUE(PumpUntil([&] {
        for (const TwTaskRow& row : Snapshot("a").tasks)
            if (row.name == task)
                return row.status_category == TwCategorySuspended;
        return false;
    }));
    // b had no row in the list, so its fake must have received no suspend request.
    EXPECT_EQ(fakes["b"].Received("suspend_result"), 0u);

    const TwProjectRow project = Snapshot("b").projects.front();
    // The project must start with new work allowed, or the wait below would pass without the
    // command having any effect.
    ASSERT_FALSE(project.no_new_work);
    frame->OnProjectOp({project}, "nomorework");
    EXPECT_EQ(Status(), "nomorework: 1 project(s)");
    EXPECT_EQ(LastLog().second, "project nomorework: 1 project(s)");
    EXPECT_TRUE(PumpUntil([&] {
        for (const TwProjectRow& row : Snapshot("b").projects)
            if (row.master_url == project.master_url)
                return row.no_new_work;
        return false;
    }));
    EXPECT_EQ(fakes["a"].Received("project_nomorework"), 0u);

    const TwTransferRow transfer = Snapshot("a").transfers.front();
    frame->OnTransferOp({transfer}, "abort");
    EXPECT_EQ(Status(), "abort: 1 transfer(s)");
    EXPECT_EQ(LastLog().second, "transfer abort: 1");
    // An aborted transfer leaves the list, so success means no row with its file name remains in
    // a's snapshots.
    EXPECT_TRUE(PumpUntil([&] {
        const auto& rows = Snapshot("a").transfers;
        return std::none_of(rows.begin(), rows.end(), [&](const TwTransferRow& row) {
            return row.file_name == transfer.file_name;
        });
    }));

    // An empty selection still writes a status and a log line, both with a count of 0.
    frame->OnTaskOp({}, "resume");
    EXPECT_EQ(Status(), "resume: 0 task(s)");
    EXPECT_EQ(LastLog().second, "task resume: 0 task(s)");
}

TEST_F(CommandsFrameTest, ClientCommandsFollowTheTreeAndASilentClientDelaysNobody) {
    OpenOnFakes();
    // Log size before the commands, so the end can check that only the mode change adds a line.
    const size_t lines = frame->log_view->Entries().size();

    // "All computers": every computer with a poller, the silent one too.
    const auto start = std::chrono::steady_clock::now();
    // 6035 sets run mode to preferences; with "All computers" selected, all three polled computers
    // count, mute included, though only a and b answer.
    frame->OnModeChange(6035);
    EXPECT_EQ(Status(), "run mode -> preferences on 3 computer(s)");
    EXPECT_EQ(LastLog(),
              std::make_pair(wxString(), wxString("run mode -> preferences on 3 computer(s)")));
    for (const char* name : {"a", "b"})
        EXPECT_TRUE(PumpUntil([&] { return fakes[name].Received("set_run_mode") == 1; }, 3s))
            << name;
    // Both answers must arrive within 3 s of the command, so a poller stuck on mute must not stall
    // the others.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(fakes["mute"].Received("set_run_mode"), 0u);

    // Selecting the group narrows the benchmarks to its two computers, a and b.
    frame->computer_tree->SelectItem(TreeItem("Lab"));
    frame->OnBenchmarks();
    EXPECT_EQ(Status(), "benchmarks started on 2 computer(s)");
    for (const char* name : {"a", "b"})
        EXPECT_TRUE(PumpUntil([&] { return fakes[name].Received("run_benchmarks") == 1; }));

    // A computer node narrows the command to that one computer.
    frame->computer_tree->SelectItem(TreeItem("b"));
    frame->OnReadConfig();
    EXPECT_EQ(Status(), "re-read config on 1 computer(s)");
    EXPECT_TRUE(PumpUntil([&] { return fakes["b"].Received("read_cc_config") == 1; }));
    EXPECT_EQ(fakes["a"].Received("read_cc_config"), 0u);

    // Benchmarks and the config re-read write no "Log" line.
    EXPECT_EQ(frame->log_view->Entries().size(), lines + 1);
}

TEST_F(CommandsFrameTest, ReportAllUpdatesTheReadyProjects) {
    OpenOnFakes();
    // With no pairs the command does nothing: it leaves the status text and the log as they were.
    frame->report_all_set.clear();
    // A marker in status field 1, which OnReportAll must leave in place when it has nothing to
    // update.
    frame->SetStatusText("before", 1);
    const size_t lines = frame->log_view->Entries().size();
    frame->OnReportAll();
    EXPECT_EQ(Status(), "before");
    EXPECT_EQ(frame->log_view->Entries().size(), lines);

    auto readyCount = [&](const wxString& name) {
        const auto& tasks = Snapshot(name).tasks;
        return std::count_if(tasks.begin(), tasks.end(), [](const TwTaskRow& t) {
            return t.status_category == TwCategoryReadyToReport;
        });
    };
    // At least two ready tasks on a, so the set built below can merge ones that share a project.
    ASSERT_GT(readyCount("a"), 1);
    for (const TwTaskRow& row : Snapshot("a").tasks)
        if (row.status_category == TwCategoryReadyToReport)
            frame->report_all_set.insert({row.computer, row.project_url});
    const size_t pairs = frame->report_all_set.size();
    frame->OnReportAll();
    EXPECT_EQ(Status(), wxString::Format("reporting completed tasks: %zu project(s)", pairs));
    EXPECT_EQ(LastLog().second,
              wxString::Format("report all completed tasks: updating %zu project(s)", pairs));
    // Updating reports the tasks, so a's ready-to-report count falls to 0; a must receive exactly
    // one project_update per pair and b none.
    EXPECT_TRUE(PumpUntil([&] { return readyCount("a") == 0; }));
    EXPECT_EQ(fakes["a"].Received("project_update"), pairs);
    EXPECT_EQ(fakes["b"].Received("project_update"), 0u);
}

}  // namespace
