// The decisions of a page rebuild, without windows: merging snapshots,
// filters, low-work warnings, report-all, samples, status texts, history
// page queries, project counts and joined credit series.
#include <gtest/gtest.h>

#include "app/tw_framestatus.h"
#include "app/tw_historypage.h"
#include "app/tw_lowwork.h"
#include "app/tw_projectcounts.h"
#include "app/tw_reportall.h"
#include "app/tw_rowfilters.h"
#include "app/tw_snapshotmerge.h"
#include "app/tw_statjoin.h"
#include "app/tw_tasksample.h"
#include "app/tw_urlhost.h"
#include "tests/support/computers.h"

namespace {

TwTaskRow Task(const wxString& computer, const wxString& name, int category, bool running = false) {
    TwTaskRow task;
    task.computer = computer;
    task.name = name;
    task.status_category = category;
    task.running = running;
    return task;
}

TwProjectRow Project(const wxString& computer, const wxString& project, const wxString& url,
                     int cpu_tasks = 0, int gpu_tasks = 0) {
    TwProjectRow row;
    row.computer = computer;
    row.project = project;
    row.master_url = url;
    row.cpu_tasks = cpu_tasks;
    row.gpu_tasks = gpu_tasks;
    return row;
}

std::shared_ptr<TwSnapshot> Snapshot(const wxString& computer, bool connected) {
    auto snapshot = std::make_shared<TwSnapshot>();
    snapshot->computer = computer;
    snapshot->connected = connected;
    return snapshot;
}

// The scheme is cut at the first "://" and the host ends at the first '/'. Text without a scheme
// is kept whole, and text starting with '/' has no host.
TEST(UrlHost, SchemesAndPathsGo) {
    const struct {
        const char* url;
        const char* host;
    } cases[] = {
        {"https://einstein.phys.uwm.edu/", "einstein.phys.uwm.edu"},
        {"http://boinc.bakerlab.org/rosetta/", "boinc.bakerlab.org"},
        {"www.primegrid.com", "www.primegrid.com"},
        {"http://a.org/http://b", "a.org"},
        {"", ""},
        {"/path", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TwUrlHost(c.url), c.host) << c.url;
    }
}

// gamma, alpha and beta are inserted out of order, beta is the one disconnected computer, and
// "empty" has no snapshot at all.
TEST(SnapshotMerge, IncludedSnapshotsInNameOrder) {
    TwSnapshotMap snapshots;
    for (const char* name : {"gamma", "alpha", "beta"}) {
        auto snapshot = Snapshot(name, name != wxString("beta"));
        snapshot->tasks = {Task(name, "t", TwCategoryRunning)};
        snapshot->projects = {Project(name, "Einstein", "https://einstein.org/x/")};
        snapshot->messages = {TwMessageRow{name, "", "hello", 1, 0, 1}};
        snapshot->notices.emplace_back().computer = name;
        snapshot->stats = {TwStatSeries{name, "Einstein", {{1, 2}}}};
        snapshots[name] = snapshot;
    }
    snapshots["empty"] = nullptr;
    std::map<wxString, wxString> by_host;

    // The filter drops gamma. {"beta", false} names the computer whose messages are kept and
    // leaves stats off.
    const auto rows = TwMergeSnapshots(
        snapshots, [](const wxString& name) { return name != "gamma"; }, {"beta", false}, by_host);

    // The null entry is skipped, so alpha and beta are included, and only alpha is connected. Rows
    // come out in name order.
    EXPECT_EQ(rows.included, 2);
    EXPECT_EQ(rows.connected, 1);
    ASSERT_EQ(rows.tasks.size(), 2u);
    EXPECT_EQ(rows.tasks[0].computer, "alpha");
    EXPECT_EQ(rows.tasks[1].computer, "beta");
    EXPECT_EQ(rows.projects.size(), 2u);
    EXPECT_EQ(rows.notices.size(), 2u);
    ASSERT_EQ(rows.messages.size(), 1u);  // the chosen computer's only
    EXPECT_EQ(rows.messages[0].computer, "beta");
    EXPECT_TRUE(rows.stats.empty());
    // by_host maps each project URL's host to that project's name.
    EXPECT_EQ(by_host.at("einstein.org"), "Einstein");

    // In the second call stats are on and no computer is named, so every non-null snapshot gives
    // its series and no messages are kept.
    const auto graphs = TwMergeSnapshots(
        snapshots, [](const wxString&) { return true; }, {"", true}, by_host);
    EXPECT_EQ(graphs.included, 3);
    EXPECT_EQ(graphs.stats.size(), 3u);
    EXPECT_TRUE(graphs.messages.empty());
}

// The nameless project and the hostless "/" add nothing. Of the two projects on p.org the later
// one, New, wins, and the existing gone.org entry survives.
TEST(SnapshotMerge, ProjectHostsSkipNamelessAndHostless) {
    TwSnapshotMap snapshots;
    auto snapshot = Snapshot("pc", true);
    snapshot->projects = {Project("pc", "", "http://noname.org/"), Project("pc", "Local", "/"),
                          Project("pc", "Old", "http://p.org/"),
                          Project("pc", "New", "https://p.org/b/")};
    snapshots["pc"] = snapshot;
    std::map<wxString, wxString> by_host{{"gone.org", "Gone"}};
    TwMergeSnapshots(
        snapshots, [](const wxString&) { return true; }, {}, by_host);
    const std::map<wxString, wxString> expected{{"gone.org", "Gone"}, {"p.org", "New"}};
    EXPECT_EQ(by_host, expected);
}

// A task is shown only if its type switch is on, and a non-CPU-intensive task follows the nci
// switch even when it is a GPU task. Only-active keeps running, ready-to-report and
// upload/download tasks, and the type switches still apply on top of it.
TEST(TaskFilters, TypeSwitchesAndOnlyActive) {
    const struct {
        bool only_active, cpu, gpu, nci;
        bool task_gpu, task_nci, running;
        int category;
        bool shown;
    } cases[] = {
        // only  cpu    gpu    nci    | gpu    nci    run    category
        {false, true, true, true, false, false, false, TwCategoryReadyToStart, true},
        {false, false, true, true, false, false, false, TwCategoryRunning, false},
        {false, false, true, true, true, false, false, TwCategoryRunning, true},
        {false, true, false, true, true, false, true, TwCategoryRunning, false},
        // A GPU task that is also non-CPU-intensive follows the NCI switch.
        {false, true, false, true, true, true, true, TwCategoryRunning, true},
        {false, true, true, false, true, true, true, TwCategoryRunning, false},
        {true, true, true, true, false, false, true, TwCategoryRunning, true},
        {true, true, true, true, false, false, false, TwCategoryReadyToStart, false},
        {true, true, true, true, false, false, false, TwCategoryReadyToReport, true},
        {true, true, true, true, false, false, false, TwCategoryUploadDownload, true},
        {true, true, true, true, false, false, false, TwCategorySuspended, false},
        {true, false, true, true, false, false, true, TwCategoryRunning, false},
    };
    for (const auto& c : cases) {
        TwSettings settings;
        settings.filter_only_active = c.only_active;
        settings.filter_cpu = c.cpu;
        settings.filter_gpu = c.gpu;
        settings.filter_nci = c.nci;
        TwTaskRow task = Task("pc", "t", c.category, c.running);
        task.gpu = c.task_gpu;
        task.non_cpu_intensive = c.task_nci;
        std::vector<TwTaskRow> tasks{task};
        TwFilterTasks(tasks, settings);
        EXPECT_EQ(tasks.size() == 1, c.shown)
            << "only_active " << c.only_active << " cpu " << c.cpu << " gpu " << c.gpu << " nci "
            << c.nci << " task gpu " << c.task_gpu << " nci " << c.task_nci << " running "
            << c.running << " category " << c.category;
    }
}

// An empty name keeps every task. Otherwise the match is exact and case-sensitive, so "rosetta"
// and "Rosetta@home" are dropped.
TEST(TaskFilters, ProjectSidebarKeepsExactNames) {
    std::vector<TwTaskRow> tasks{Task("a", "1", 2), Task("a", "2", 2), Task("a", "3", 2)};
    tasks[0].project = "Rosetta";
    tasks[1].project = "rosetta";
    tasks[2].project = "Rosetta@home";
    TwKeepProject(tasks, wxString());
    EXPECT_EQ(tasks.size(), 3u);
    TwKeepProject(tasks, "Rosetta");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].name, "1");
}

// A slot matches when its two texts occur case-insensitively in the row's computer and project
// names, with an empty text matching anything. A matching slot warns when cpu_tasks is below its
// CPU threshold or gpu_tasks is below its GPU one. In the first case 1 < 2 warns, while 9 GPU
// tasks against a threshold of 0 does not.
TEST(LowWork, SlotsMatchAndRaise) {
    const struct {
        const char* what;
        TwLowWorkSlots slots;
        TwProjectRow row;
        bool warned;
    } cases[] = {
        {"cpu 2 with empty texts flags one CPU task",
         {{{"", "", 2, 0}}},
         Project("box", "Einstein", "", 1, 9),
         true},
        {"cpu 2 leaves two CPU tasks alone",
         {{{"", "", 2, 0}}},
         Project("box", "Einstein", "", 2, 0),
         false},
        {"gpu threshold", {{{"", "", 0, 3}}}, Project("box", "P", "", 0, 2), true},
        {"a slot with both thresholds 0 takes no part",
         {{{"", "", 0, 0}}},
         Project("box", "P", "", 0, 0),
         false},
        {"case-blind substrings of both texts",
         {{{"OX", "stEIN", 1, 0}}},
         Project("Box7", "Einstein@Home", "", 0, 0),
         true},
        {"computer text must occur", {{{"lab", "", 1, 0}}}, Project("box", "P", "", 0, 0), false},
        {"project text must occur",
         {{{"", "rosetta", 1, 0}}},
         Project("box", "Einstein", "", 0, 0),
         false},
        {"a later slot raises when an earlier does not match",
         {{{"lab", "", 5, 0}, {"", "", 0, 0}, {"", "ein", 1, 0}}},
         Project("box", "Einstein", "", 0, 0),
         true},
    };
    for (const auto& c : cases) {
        std::vector<TwProjectRow> rows{c.row};
        // The flag starts opposite to the expected result, so each case proves it is written both
        // ways.
        rows[0].low_work_warning = !c.warned;  // always rewritten
        TwMarkLowWork(rows, c.slots);
        EXPECT_EQ(rows[0].low_work_warning, c.warned) << c.what;
    }
}

// Only ready-to-report tasks are counted, giving 3. The set is rebuilt from scratch as distinct
// computer-and-URL pairs, so "old" goes and a's two q tasks become one pair.
TEST(ReportAll, PairsCountAndLabel) {
    std::vector<TwTaskRow> tasks{
        Task("b", "1", TwCategoryReadyToReport), Task("a", "2", TwCategoryReadyToReport),
        Task("a", "3", TwCategoryReadyToReport), Task("a", "4", TwCategoryRunning, true)};
    tasks[0].project_url = "http://p/";
    tasks[1].project_url = "http://q/";
    tasks[2].project_url = "http://q/";
    tasks[3].project_url = "http://r/";
    TwReportAllSet set{{"old", "http://gone/"}};
    EXPECT_EQ(TwCollectReportAll(tasks, set), 3);
    const TwReportAllSet expected{{"a", "http://q/"}, {"b", "http://p/"}};
    EXPECT_EQ(set, expected);

    EXPECT_EQ(TwCollectReportAll({}, set), 0);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(TwReportAllLabel(0), "Report all completed tasks");
    EXPECT_EQ(TwReportAllLabel(3), "Report all completed tasks 3");
}

// Running wins over status, and ready needs the exact status "Ready to start", so tasks 1 and 3
// are not counted as ready. A status beginning with "Upload" (case-sensitive) adds its last field
// to upload, giving 100 + 0 + 50 = 150. Every other status, including lowercase "uploading", adds
// to download, giving 7 + 3 = 10.
TEST(TaskSample, CountsAndRates) {
    std::vector<TwTaskRow> tasks{Task("a", "1", 2, true), Task("a", "2", 6), Task("a", "3", 6),
                                 Task("a", "4", 8)};
    tasks[0].status = "Ready to start";  // running wins
    tasks[1].status = "Ready to start";
    tasks[2].status = "Ready to start, Deadline warning";
    tasks[3].status = "Suspended";
    const std::vector<TwTransferRow> transfers{
        {"a", "p", "u1", "Uploading", "", 0, 0, 100},
        {"a", "p", "u2", "Upload pending", "", 0, 0, 0},
        {"a", "p", "u3", "Upload", "", 0, 0, 50},
        {"a", "p", "d1", "Downloading", "", 0, 0, 7},
        {"a", "p", "d2", "uploading", "", 0, 0, 3},
    };
    const TwTaskSample sample = TwSampleTasks(tasks, transfers, 1234);
    EXPECT_EQ(sample.time, 1234);
    EXPECT_EQ(sample.running, 1);
    EXPECT_EQ(sample.ready, 1);
    EXPECT_EQ(sample.total, 4);
    EXPECT_EQ(sample.upload, 150);
    EXPECT_EQ(sample.download, 10);
}

// A sample is kept only if it is at least 10 s after the last kept one, so 105 and 109.9 are
// dropped and 110 is kept.
TEST(TaskSample, TenSecondsApartAndAtMost720) {
    std::deque<TwTaskSample> samples;
    for (double t : {100.0, 105.0, 109.9}) {
        TwAddTaskSample(samples, TwTaskSample{t});
    }
    ASSERT_EQ(samples.size(), 1u);
    TwAddTaskSample(samples, TwTaskSample{110});
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples.back().time, 110);

    samples.clear();
    // 721 samples taken 10 s apart exceed the 720 limit by one, so the oldest, at 0, is dropped.
    for (int i = 0; i < 721; ++i) {
        TwAddTaskSample(samples, TwTaskSample{i * 10.0});
    }
    ASSERT_EQ(samples.size(), 720u);
    EXPECT_EQ(samples.front().time, 10);
    EXPECT_EQ(samples.back().time, 7200);
}

// Numbers are written plainly with no plural handling, and a caption of zero notices shows no
// number.
TEST(FrameStatus, Texts) {
    EXPECT_EQ(TwConnectedText(0, 0), "0 of 0 computers connected");
    EXPECT_EQ(TwConnectedText(3, 256), "3 of 256 computers connected");
    EXPECT_EQ(TwCountsText(51200, 1, 0), "51200 Tasks, 1 Projects, 0 Transfers");
    EXPECT_EQ(TwNoticesCaption(0), "Notices");
    EXPECT_EQ(TwNoticesCaption(12), "12 Notices");
}

TEST(FrameStatus, LocalClientItems) {
    const struct {
        const char* what;
        std::vector<TwComputer> computers;
        std::vector<std::pair<const char*, bool>> snapshots;  // name, connected
        bool start, stop;
    } cases[] = {
        {"no local computer",
         {TwTestComputer("far", "far.example")},
         {{"far", true}},
         false,
         false},
        {"local, no snapshot yet", {TwTestComputer("me", "localhost")}, {}, true, false},
        {"local, not connected", {TwTestComputer("me", "127.0.0.1")}, {{"me", false}}, true, false},
        {"local and connected", {TwTestComputer("me", "localhost")}, {{"me", true}}, false, true},
        {"one of two local ones connected",
         {TwTestComputer("a", "localhost"), TwTestComputer("b", "127.0.0.1")},
         {{"b", true}},
         false,
         true},
        {"hosts that only look local",
         {TwTestComputer("x", "LOCALHOST"), TwTestComputer("y", "127.0.0.2")},
         {},
         false,
         false},
        {"a disabled local computer counts",
         {TwTestComputer("off", "localhost", false)},
         {},
         true,
         false},
    };
    for (const auto& c : cases) {
        TwSnapshotMap snapshots;
        for (const auto& [name, connected] : c.snapshots) {
            snapshots[name] = Snapshot(name, connected);
        }
        const TwLocalClientItems items = TwLocalClientItemStates(c.computers, snapshots);
        EXPECT_EQ(items.start, c.start) << c.what;
        EXPECT_EQ(items.stop, c.stop) << c.what;
    }
}

TEST(HistoryPage, KeysAndWhenToQuery) {
    // The selection key joins the first argument and the project with '|', then each computer name
    // followed by ';'. The full key appends the last argument to it.
    const auto keys = TwHistoryKeys(4, "", {"alpha", "beta"}, 17);
    EXPECT_EQ(keys.selection, "4||alpha;beta;");
    EXPECT_EQ(keys.full, "4||alpha;beta;17");
    EXPECT_EQ(TwHistoryKeys(8, "Einstein", {}, 0).full, "8|Einstein|0");

    const struct {
        const char* what;
        const char* last_selection;
        const char* last_full;
        double last_time;
        bool due;
    } cases[] = {
        {"first visit", "", "", 0, true},
        {"other selection at once", "4||alpha;", "4||alpha;17", 999, true},
        {"nothing changed", "4||alpha;beta;", "4||alpha;beta;17", 0, false},
        {"new rows, last query 9 s ago", "4||alpha;beta;", "4||alpha;beta;16", 991, false},
        {"new rows, last query 10 s ago", "4||alpha;beta;", "4||alpha;beta;16", 990, true},
        {"key emptied, 10 s passed", "4||alpha;beta;", "", 990, true},
        {"key emptied, 5 s passed", "4||alpha;beta;", "", 995, false},
    };
    // A changed selection key makes a query due at once. If only the full key changed, the query
    // waits until 10 s have passed since the last one (now is 1000, so 990 is due and 991 is not).
    // An unchanged full key means no query.
    for (const auto& c : cases) {
        EXPECT_EQ(TwHistoryQueryDue(keys, c.last_selection, c.last_full, c.last_time, 1000), c.due)
            << c.what;
    }

    // The limit is 5000 rows, and either flag raises it to 50000.
    EXPECT_EQ(TwHistoryRowLimit(false, false), 5000);
    EXPECT_EQ(TwHistoryRowLimit(true, false), 50000);
    EXPECT_EQ(TwHistoryRowLimit(false, true), 50000);
}

// A row whose project is a known host is renamed to that project's name before the name filter
// applies, so "einstein.org" and "Einstein" both pass it.
TEST(HistoryPage, ProjectHostsNamedThenNarrowed) {
    std::vector<TwHistoryRow> rows(3);
    rows[0].project = "einstein.org";
    rows[1].project = "Einstein";
    rows[2].project = "other.org";
    const std::map<wxString, wxString> by_host{{"einstein.org", "Einstein"}};

    auto all = rows;
    TwNameHistoryProjects(all, by_host, "");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].project, "Einstein");
    EXPECT_EQ(all[2].project, "other.org");

    TwNameHistoryProjects(rows, by_host, "Einstein");
    EXPECT_EQ(rows.size(), 2u);
}

// Keys join the computer and either the project name or the URL host with U+001F. The name key is
// applied first and a host key then overrides it, so day becomes 5. A row with no key keeps the
// values it had.
TEST(ProjectCounts, ByNameThenByHost) {
    const wxString sep(wxUniChar(0x1F));
    std::vector<TwProjectRow> rows{Project("pc", "Einstein", "https://einstein.org/"),
                                   Project("pc", "Rosetta", "http://bakerlab.org/rosetta/"),
                                   Project("other", "Einstein", "https://einstein.org/")};
    rows[2].tasks_day = 4;  // what the poller gave stays when nothing is found
    const TwProjectCounts day{{"pc" + sep + "Einstein", 3},
                              {"pc" + sep + "einstein.org", 5},
                              {"pc" + sep + "Rosetta", 1}};
    const TwProjectCounts week{{"pc" + sep + "Einstein", 9}, {"pc" + sep + "bakerlab.org", 2}};
    TwApplyProjectCounts(rows, day, week);
    EXPECT_EQ(rows[0].tasks_day, 5);  // the host key comes later and wins
    EXPECT_EQ(rows[0].tasks_week, 9);
    EXPECT_EQ(rows[1].tasks_day, 1);
    EXPECT_EQ(rows[1].tasks_week, 2);
    EXPECT_EQ(rows[2].tasks_day, 4);
    EXPECT_EQ(rows[2].tasks_week, 0);

    // Counts are due once 60 s have passed since the last run: 59 s is too early and 60 s is
    // enough.
    EXPECT_TRUE(TwProjectCountsDue(0, 60));
    EXPECT_FALSE(TwProjectCountsDue(1000, 1059));
    EXPECT_TRUE(TwProjectCountsDue(1000, 1060));
}

// A URL label is mapped to its project name through the host map, so beta's einstein.org series
// joins Einstein. The joined series carry no computer, and they come out ordered by label.
TEST(StatJoin, OneSeriesPerProjectInLabelOrder) {
    const std::vector<TwStatSeries> gathered{
        {"alpha", "Zeta", {{1, 10}}},
        {"alpha", "Einstein", {{1, 1}, {2, 2}}},
        {"beta", "https://einstein.org/", {{1, 5}}},
        {"beta", "Einstein", {{3, 3}}},
    };
    const auto joined = TwJoinSeries(gathered, {{"einstein.org", "Einstein"}});
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].label, "Einstein");
    EXPECT_TRUE(joined[0].computer.empty());
    const std::vector<std::pair<double, double>> points{{1, 1}, {2, 2}, {1, 5}, {3, 3}};
    EXPECT_EQ(joined[0].points, points);  // appended as gathered, not summed or sorted
    EXPECT_EQ(joined[1].label, "Zeta");
}

}  // namespace
