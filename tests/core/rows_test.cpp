/*
 * Checks the builders that turn the client's RPC structures (projects, file transfers, old
 * results, messages, notices, daily statistics, host info) into display rows. Each builder takes
 * the source record plus the computer's name. The time-dependent texts also take the fixed clock
 * kNow, so deferrals and retry states come out the same on every run. Byte strings are given both
 * as Latin-1 and as UTF-8, and the rows must hold the same wide text either way.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/tw_rows.h"

namespace {

// Passed as the current time, so a deferral's remaining seconds are min_rpc_time minus this value.
constexpr double kNow = 1'700'000'000;

// Each case labels itself, changes a fresh PROJECT through set, and gives the exact status text
// the row must carry.
struct ProjectStatusCase {
    const char* what;
    void (*set)(PROJECT&);
    const char* status;
};

// The project's status texts in their fixed order, joined with ", ".
const ProjectStatusCase kProjectStatusCases[] = {
    {"nothing set", [](PROJECT&) {}, "Active"},
    {"past deferral and zero back-offs",
     [](PROJECT& p) {
         // A deferral already in the past and a zero back-off add no text, so the status stays
         // "Active".
         p.min_rpc_time = kNow - 10;
         p.download_backoff = 0;
     },
     "Active"},
    {"suspended, no new tasks",
     [](PROJECT& p) {
         p.suspended_via_gui = true;
         p.dont_request_more_work = true;
     },
     "Suspended, No new tasks"},
    {"ended, detach, non-CPU",
     [](PROJECT& p) {
         p.ended = true;
         p.detach_when_done = true;
         p.non_cpu_intensive = true;
     },
     "Project ended, Detach when done, Non CPU intensive"},
    {"request in progress hides pending",
     [](PROJECT& p) {
         // While a request is in progress, the pending count adds nothing to the text.
         p.scheduler_rpc_in_progress = true;
         p.sched_rpc_pending = 3;
     },
     "Scheduler request in progress"},
    {"request pending", [](PROJECT& p) { p.sched_rpc_pending = 5; }, "Scheduler request pending"},
    {"fetch and trickle",
     [](PROJECT& p) {
         p.master_url_fetch_pending = true;
         p.trickle_up_pending = true;
     },
     "Master file fetch pending, Trickle up pending"},
    {"deferred", [](PROJECT& p) { p.min_rpc_time = kNow + 3725; },
     "Communication deferred 01:02:05"},
    {"deferred, fraction dropped", [](PROJECT& p) { p.min_rpc_time = kNow + 59.9; },
     "Communication deferred 00:00:59"},
    {"deferred 100 hours", [](PROJECT& p) { p.min_rpc_time = kNow + 100 * 3600 + 1; },
     "Communication deferred 100:00:01"},
    {"back-offs",
     [](PROJECT& p) {
         p.download_backoff = 1;
         // Any positive back-off counts, even half a second.
         p.upload_backoff = 0.5;
     },
     "Download backoff, Upload backoff"},
    {"everything",
     [](PROJECT& p) {
         p.suspended_via_gui = p.dont_request_more_work = p.ended = p.detach_when_done = true;
         p.non_cpu_intensive = p.master_url_fetch_pending = p.trickle_up_pending = true;
         p.sched_rpc_pending = 1;
         // 61 s ahead is 00:01:01, listed after the fetch and trickle texts in the fixed order.
         p.min_rpc_time = kNow + 61;
         p.download_backoff = p.upload_backoff = 30;
     },
     "Suspended, No new tasks, Project ended, Detach when done, Non CPU intensive, "
     "Scheduler request pending, Master file fetch pending, Trickle up pending, "
     "Communication deferred 00:01:01, Download backoff, Upload backoff"},
};

TEST(ProjectRows, StatusTexts) {
    CC_STATE state;
    for (const auto& c : kProjectStatusCases) {
        PROJECT p;
        p.master_url = "https://p.example/";
        c.set(p);
        // One project in gives one row. The empty task list means the counts play no part in the
        // status.
        const auto rows = TwBuildProjectRows({&p}, state, {}, "alpha", kNow);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].status, c.status) << c.what;
    }
}

TEST(ProjectRows, FarFutureDeferralDoesNotOverflow) {
    CC_STATE state;
    PROJECT p;
    // The seconds left are far beyond any integer range, yet the status must still start with the
    // deferral prefix.
    p.min_rpc_time = 1e300;
    const auto rows = TwBuildProjectRows({&p}, state, {}, "alpha", kNow);
    EXPECT_TRUE(rows[0].status.StartsWith("Communication deferred "));
}

// Sets only the fields that project rows read from a task: the URL, the GPU flag and the time
// left.
TwTaskRow taskOf(const char* url, bool gpu, double time_left) {
    TwTaskRow row;
    row.project_url = url;
    row.gpu = gpu;
    row.time_left = time_left;
    return row;
}

TEST(ProjectRows, FieldsAndTaskCountsByExactUrl) {
    CC_STATE state;
    // The host CPID comes from the state's host info and is copied into every project row.
    std::strcpy(state.host_info.host_cpid, "cafe0123");
    PROJECT named, unnamed;
    named.master_url = "https://a.example/";
    named.project_name = "Alpha@Home";
    named.user_name = "Ren\xE9";        // Latin-1
    named.team_name = "\xC3\x89quipe";  // UTF-8
    named.host_venue = "home";
    named.hostid = 4711;
    named.user_total_credit = 1000;
    named.user_expavg_credit = 10;
    named.host_total_credit = 500;
    named.host_expavg_credit = 5;
    named.resource_share = 100;
    named.dont_request_more_work = true;
    named.suspended_via_gui = true;
    unnamed.master_url = "https://b.example/";

    // Tasks match a project only by the exact URL. The one lacking the trailing slash and the
    // c.example one count for no project, so a.example gets 3 tasks, 2 of them CPU and 1 GPU.
    const std::vector<TwTaskRow> tasks = {
        taskOf("https://a.example/", false, 100), taskOf("https://a.example/", true, 50),
        taskOf("https://a.example/", false, 25), taskOf("https://a.example", false, 1000),
        taskOf("https://c.example/", true, 7)};
    // Rows come back in the order the projects were given.
    const auto rows = TwBuildProjectRows({&named, &unnamed}, state, tasks, "alpha", kNow);
    ASSERT_EQ(rows.size(), 2u);

    const TwProjectRow& a = rows[0];
    EXPECT_EQ(a.computer, "alpha");
    EXPECT_EQ(a.project, "Alpha@Home");
    // The Latin-1 user name and the UTF-8 team name both decode to the same wide text.
    EXPECT_EQ(a.user_name, wxString(L"Ren\u00E9"));
    EXPECT_EQ(a.team_name, wxString(L"\u00C9quipe"));
    EXPECT_EQ(a.master_url, "https://a.example/");
    EXPECT_EQ(a.host_cpid, "cafe0123");
    EXPECT_EQ(a.venue, "home");
    EXPECT_EQ(a.hostid, 4711);
    EXPECT_EQ(a.user_credit, 1000);
    EXPECT_EQ(a.user_avg_credit, 10);
    EXPECT_EQ(a.host_credit, 500);
    EXPECT_EQ(a.host_avg_credit, 5);
    EXPECT_EQ(a.resource_share, 100);
    EXPECT_TRUE(a.no_new_work);
    EXPECT_TRUE(a.suspended);
    EXPECT_EQ(a.tasks, 3);
    EXPECT_EQ(a.cpu_tasks, 2);
    EXPECT_EQ(a.gpu_tasks, 1);
    // The time left sums the matching tasks: 100 + 50 + 25 = 175.
    EXPECT_EQ(a.time_left, 175);
    EXPECT_FALSE(a.low_work_warning);
    EXPECT_EQ(a.tasks_day + a.tasks_week, 0);

    const TwProjectRow& b = rows[1];
    // Without a project name, the project column falls back to the master URL.
    EXPECT_EQ(b.project, "https://b.example/");
    EXPECT_EQ(b.host_cpid, "cafe0123");
    EXPECT_EQ(b.status, "Active");
    EXPECT_EQ(b.tasks + b.cpu_tasks + b.gpu_tasks, 0);
    EXPECT_EQ(b.time_left, 0);
}

// An active transfer shows Uploading or Downloading whatever its status. An inactive one with a
// nonzero status shows "Error <status>". An inactive one with zero status shows Retry pending
// while next_request_time is after now, and otherwise Upload or Download pending.
TEST(TransferRows, StatusTexts) {
    struct Case {
        const char* what;
        bool active, upload;
        int status, next_request_time;
        const char* text;
        double speed;
    };
    // Now is kNow + 0.5, so "past" lies half a second before it and counts as not waiting.
    const int future = static_cast<int>(kNow) + 60, past = static_cast<int>(kNow);
    const Case cases[] = {
        {"uploading", true, true, 0, future, "Uploading", 2048},
        {"downloading", true, false, -161, 0, "Downloading", 2048},
        {"error", false, true, -161, future, "Error -161", 0},
        {"retry upload", false, true, 0, future, "Retry pending", 0},
        {"retry download", false, false, 0, future, "Retry pending", 0},
        {"upload pending", false, true, 0, past, "Upload pending", 0},
        {"download pending", false, false, 0, 0, "Download pending", 0},
    };
    for (const Case& c : cases) {
        FILE_TRANSFER t;
        t.transfer_active = c.active;
        t.is_upload = c.upload;
        t.status = c.status;
        t.next_request_time = c.next_request_time;
        // The speed is always 2048 at the source, so an expected 0 shows that inactive rows drop
        // it.
        t.xfer_speed = 2048;
        const TwTransferRow row = TwBuildTransferRow(t, "alpha", kNow + 0.5);
        EXPECT_EQ(row.status, c.text) << c.what;
        EXPECT_EQ(row.speed, c.speed) << c.what;
    }
}

// Progress is the bytes moved over the size: 1000 / 4000 gives 25. A size of 0 gives 0.
TEST(TransferRows, FieldsAndProgress) {
    FILE_TRANSFER t;
    t.name = "h1_0123.4_O3\xE9.dat";
    t.project_url = "https://a.example/";
    t.nbytes = 4000;
    t.last_bytes_xferred = 1000;
    TwTransferRow row = TwBuildTransferRow(t, "alpha", kNow);
    EXPECT_EQ(row.computer, "alpha");
    EXPECT_EQ(row.project, "https://a.example/");
    EXPECT_EQ(row.project_url, "https://a.example/");
    EXPECT_EQ(row.file_name, wxString(L"h1_0123.4_O3\u00E9.dat"));
    EXPECT_EQ(row.size, 4000);
    EXPECT_EQ(row.progress_pct, 25);

    // Once the transfer carries a project name, the row uses it in place of the URL.
    t.project_name = "Alpha@Home";
    t.nbytes = 0;
    row = TwBuildTransferRow(t, "alpha", kNow);
    EXPECT_EQ(row.project, "Alpha@Home");
    EXPECT_EQ(row.progress_pct, 0);
}

// The project name is looked up in state.projects by URL. An unnamed or unknown project shows its
// URL. Exit status 0 reads "Reported: OK" and any other value reads "Error (n)", sign included.
TEST(HistoryRows, StatusProjectAndFields) {
    CC_STATE state;
    PROJECT* named = new PROJECT;
    named->master_url = "https://a.example/";
    named->project_name = "Alpha@Home";
    PROJECT* unnamed = new PROJECT;
    unnamed->master_url = "https://b.example/";
    state.projects = {named, unnamed};

    const struct {
        const char* url;
        int exit_status;
        const char* project;
        const char* status;
    } cases[] = {
        {"https://a.example/", 0, "Alpha@Home", "Reported: OK"},
        {"https://b.example/", -1073741515, "https://b.example/", "Error (-1073741515)"},
        {"https://gone.example/", 195, "https://gone.example/", "Error (195)"},
    };
    for (const auto& c : cases) {
        OLD_RESULT o;
        std::strcpy(o.project_url, c.url);
        std::strcpy(o.result_name, "r\xC3\xA9sult_0");
        std::strcpy(o.app_name, "einstein_O3");
        o.exit_status = c.exit_status;
        o.elapsed_time = 3000;
        o.cpu_time = 2900;
        o.completed_time = kNow - 5;
        const TwHistoryRow row = TwBuildHistoryRow(o, state, "alpha");
        EXPECT_EQ(row.project, c.project);
        EXPECT_EQ(row.status, c.status);
        EXPECT_EQ(row.exit_status, c.exit_status);
        EXPECT_EQ(row.computer, "alpha");
        EXPECT_EQ(row.name, wxString(L"r\u00E9sult_0"));
        EXPECT_EQ(row.application, "einstein_O3");
        EXPECT_EQ(row.elapsed, 3000);
        EXPECT_EQ(row.cpu_time, 2900);
        EXPECT_EQ(row.completed_at, kNow - 5);
    }
}

// A project's message with the given body.
MESSAGE projectMessage(const char* body) {
    MESSAGE m;
    m.project = "Alpha@Home";
    m.body = body;
    m.seqno = 17;
    m.timestamp = 1'700'000'123;
    m.priority = 2;
    return m;
}

// Only trailing spaces, tabs, \r and \n go. Leading spaces and inner newlines stay, and the
// Latin-1 bytes decode to é.
TEST(MessageRows, BodyLosesTrailingWhiteSpaceOnly) {
    MESSAGE m =
        projectMessage("  Scheduler request completed:\n got 2 new tasks \xE9t\xE9\n \t\r\n");
    const TwMessageRow row = TwBuildMessageRow(m, "alpha");
    EXPECT_EQ(row.computer, "alpha");
    EXPECT_EQ(row.project, "Alpha@Home");
    EXPECT_EQ(row.body,
              wxString(L"  Scheduler request completed:\n got 2 new tasks \u00E9t\u00E9"));
    EXPECT_EQ(row.seqno, 17);
    EXPECT_EQ(row.time, 1'700'000'123);
    EXPECT_EQ(row.priority, 2);

    // A body that is all white space becomes empty.
    m.body = " \n";
    EXPECT_EQ(TwBuildMessageRow(m, "alpha").body, "");
}

// The in-place overload overwrites every field. A default MESSAGE therefore leaves zeros and empty
// texts, including priority 0 where a fresh row starts at 1.
TEST(MessageRows, RowBuiltInPlaceKeepsNothingOfTheLastMessage) {
    const MESSAGE first = projectMessage("Scheduler request completed\n");
    TwMessageRow row;
    TwBuildMessageRow(row, first, "alpha");
    const MESSAGE second;  // the client's own message: no project, no body
    TwBuildMessageRow(row, second, "beta");
    EXPECT_EQ(row.computer, "beta");
    EXPECT_EQ(row.project, "");
    EXPECT_EQ(row.body, "");
    EXPECT_EQ(row.seqno, 0);
    EXPECT_EQ(row.time, 0);
    EXPECT_EQ(row.priority, 0);
}

TEST(NoticeRows, Fields) {
    NOTICE n;
    std::strcpy(n.project_name, "Alpha@Home");
    std::strcpy(n.title, "Neue Auftr\xC3\xA4ge");
    // The description keeps its HTML markup and is decoded from Latin-1.
    n.description = "<b>Caf\xE9</b>";
    std::strcpy(n.link, "https://a.example/forum");
    n.create_time = kNow - 100;
    n.seqno = 9;
    const TwNoticeRow row = TwBuildNoticeRow(n, "alpha");
    EXPECT_EQ(row.computer, "alpha");
    EXPECT_EQ(row.project, "Alpha@Home");
    EXPECT_EQ(row.title, wxString(L"Neue Auftr\u00E4ge"));
    EXPECT_EQ(row.description, wxString(L"<b>Caf\u00E9</b>"));
    EXPECT_EQ(row.link, "https://a.example/forum");
    EXPECT_EQ(row.create_time, kNow - 100);
    EXPECT_EQ(row.seqno, 9);
}

// A series is made only for a project with at least one daily entry; even one default entry
// counts. Points pair each day with its user average credit (86400 / 1000 = 86.4), and the label
// is the name, else the URL.
TEST(StatSeries, OnePerProjectWithDays) {
    PROJECT with_days, without_days, named;
    with_days.master_url = "https://a.example/";
    for (double day : {86400.0, 172800.0}) {
        DAILY_STATS d;
        d.day = day;
        d.user_expavg_credit = day / 1000;
        d.host_expavg_credit = 1;
        with_days.statistics.push_back(d);
    }
    without_days.master_url = "https://b.example/";
    named.master_url = "https://c.example/";
    named.project_name = "Gamma";
    named.statistics.push_back(DAILY_STATS{});
    const auto series = TwBuildStatSeries({&with_days, &without_days, &named}, "alpha");
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].computer, "alpha");
    EXPECT_EQ(series[0].label, "https://a.example/");
    const std::vector<std::pair<double, double>> points = {{86400, 86.4}, {172800, 172.8}};
    EXPECT_EQ(series[0].points, points);
    EXPECT_EQ(series[1].label, "Gamma");
}

TEST(SnapshotHost, DomainNameAndFirstPlatform) {
    CC_STATE state;
    // The Latin-1 domain name must come out as the wide host text.
    std::strcpy(state.host_info.domain_name, "r\xF6hre");
    TwSnapshot snapshot;
    TwSetSnapshotHost(snapshot, state);
    EXPECT_EQ(snapshot.host, wxString(L"r\u00F6hre"));
    // With no platforms listed, the platform is empty.
    EXPECT_EQ(snapshot.platform, "");
    state.platforms = {"x86_64-pc-linux-gnu", "i686-pc-linux-gnu"};
    // A second call on the same snapshot overwrites the platform with the first listed one.
    TwSetSnapshotHost(snapshot, state);
    EXPECT_EQ(snapshot.platform, "x86_64-pc-linux-gnu");
}

}  // namespace
