/*
 * Checks TwBuildTaskRow, which combines one RESULT with the CC_STATE records it refers to and
 * produces a TwTaskRow of texts, times, flags and a status category. The fixture builds a state
 * with one project, one app, two versions numbered 712 that differ only by plan class, and one
 * workunit. Each test adjusts a RESULT from task() or running() and then inspects the row. Every
 * build uses the fixed clock kNow and the same samples map. That map persists across builds within
 * a test, so the order of build calls decides the CPU percentages. SetUp turns the deadline
 * warning off and uses per-interval CPU percentages.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/tw_rows.h"

namespace {

// A fixed "now" is passed to every build, so deadline margins are measured from a known instant.
constexpr double kNow = 1'700'000'000;
// task() sets this as project_url, and it equals the fixture project's master_url. That match is
// how a result finds its project.
const char* const kUrl = "https://einstein.example/";

// A client state with one project, one application with a friendly name, a
// CPU and a GPU version of it, and one workunit per version.
class TaskRowTest : public testing::Test {
  protected:
    void SetUp() override {
        project = add(state.projects, new PROJECT);
        project->master_url = kUrl;
        project->project_name = "Einstein@Home";
        project->user_name = "J\xC3\xB6rg";
        project->sched_priority = -0.25;
        app = add(state.apps, new APP);
        app->name = "einstein_O3";
        app->user_friendly_name = "Gravitational Wave search";
        app->project = project;
        // This is the CPU version: empty plan class, one CPU, no GPU. task() leaves plan_class
        // empty, so rows match this record by default.
        addVersion(712, "", 1.0, 0, 0);
        // Same version number as above, distinguished only by plan class. It has one ATI GPU and
        // 0.2 CPUs, as GpuFromVersionOrPlanClass expects.
        addVersion(712, "opencl_ati", 0.2, 0, 1);
        addWorkunit("wu_1");
        // Both settings start off. CPU % therefore uses the interval since the last sample, and
        // statuses carry no deadline suffix. Tests that need either behaviour switch it on
        // themselves.
        settings.cpu_long_average = false;
        settings.warn_deadline = false;
    }

    // Appends the record to the state's list and returns it. The caller fills it in after it is
    // already visible to lookups.
    template <class T>
    static T* add(std::vector<T*>& records, T* record) {
        records.push_back(record);
        return record;
    }

    void addVersion(int num, const char* plan_class, double ncpus, double cuda, double ati) {
        APP_VERSION* v = add(state.app_versions, new APP_VERSION);
        v->app_name = app->name;
        v->version_num = num;
        v->plan_class = plan_class;
        v->avg_ncpus = ncpus;
        v->cuda_count = cuda;
        v->ati_count = ati;
        v->app = app;
        v->project = project;
    }

    void addWorkunit(const char* name) {
        WORKUNIT* wu = add(state.workunits, new WORKUNIT);
        wu->name = name;
        wu->app_name = app->name;
        wu->project = project;
        wu->app = app;
    }

    // The baseline result is state 2 with no active task. StatusTextCategoryAndFlags shows that
    // combination as "Ready to start".
    static RESULT task(const char* name = "task_1") {
        RESULT r;
        r.name = name;
        r.wu_name = "wu_1";
        r.project_url = kUrl;
        r.version_num = 712;
        r.state = 2;
        return r;
    }

    // active_task_state 1 is the case that yields "Running". The elapsed and cpu values feed the
    // CPU percentage.
    static RESULT running(double elapsed, double cpu) {
        RESULT r = task();
        r.active_task = true;
        r.active_task_state = 1;
        r.elapsed_time = elapsed;
        r.current_cpu_time = cpu;
        return r;
    }

    // Every build uses computer "alpha" and the shared samples map. Earlier builds in a test
    // therefore set the baseline for later CPU percentages.
    TwTaskRow build(const RESULT& r, double now = kNow) {
        return TwBuildTaskRow(r, state, "alpha", settings, now, samples);
    }

    CC_STATE state;
    PROJECT* project = nullptr;
    APP* app = nullptr;
    TwThreadSettings settings{};
    // Keyed by task name, it holds the (elapsed, cpu time) pair seen last, as
    // CpuPercentOverWholeRunThenOverLastInterval reads it back.
    TwCpuSamples samples;
};

// The columns are the RESULT inputs, then the expected status text, category, and running and
// error flags.
struct StatusCase {
    int state;
    bool suspended, project_suspended, active;
    int active_state;
    bool edf;
    int scheduler_state;
    bool ready_to_report;
    const char* status;
    int category;
    bool running, error;
};

// The cases show the precedence. GUI suspension wins over every state, yet state 3 still sets
// error. An active task shows Running only in active state 1; state 9 shows Suspended and 0 shows
// Waiting to run. Any unlisted state number shows as "State N" in category 6.
TEST_F(TaskRowTest, StatusTextCategoryAndFlags) {
    const StatusCase cases[] = {
        // state susp psusp active astate edf sched ready
        {2, true, false, true, 1, false, 0, false, "Suspended", 8, false, false},
        {3, true, false, false, 0, false, 0, false, "Suspended", 8, false, true},
        // A task of a suspended project can still be executing.
        {2, false, true, true, 1, false, 0, false, "Project suspended", 8, true, false},
        {0, false, false, false, 0, false, 0, false, "New", 6, false, false},
        {1, false, false, false, 0, false, 0, false, "Downloading", 0, false, false},
        {2, false, false, true, 1, true, 0, false, "Running High P.", 3, true, false},
        {2, false, false, true, 1, false, 0, false, "Running", 2, true, false},
        {2, false, false, true, 9, false, 0, false, "Suspended", 8, false, false},
        {2, false, false, true, 0, true, 0, false, "Waiting to run", 5, false, false},
        {2, false, false, false, 0, false, 0, false, "Ready to start", 6, false, false},
        {2, false, false, false, 0, false, 1, false, "Waiting to run", 5, false, false},
        {3, false, false, false, 0, false, 0, false, "Computation error", 7, false, true},
        {4, false, false, false, 0, false, 0, false, "Uploading", 0, false, false},
        {5, false, false, false, 0, false, 0, true, "Ready to report", 1, false, false},
        {5, false, false, false, 0, false, 0, false, "Uploaded", 0, false, false},
        {6, false, false, false, 0, false, 0, false, "Aborted", 4, false, true},
        {7, false, false, false, 0, false, 0, false, "Upload failed", 7, false, true},
        {12, false, false, false, 0, false, 0, false, "State 12", 6, false, false},
        {-1, false, false, false, 0, false, 0, false, "State -1", 6, false, false},
    };
    for (const StatusCase& c : cases) {
        RESULT r = task();
        r.state = c.state;
        r.suspended_via_gui = c.suspended;
        r.project_suspended_via_gui = c.project_suspended;
        r.active_task = c.active;
        r.active_task_state = c.active_state;
        r.edf_scheduled = c.edf;
        r.scheduler_state = c.scheduler_state;
        r.ready_to_report = c.ready_to_report;
        const TwTaskRow row = build(r);
        // Failures are labelled by the expected text. Texts repeat (three "Suspended" cases), so
        // the other fields tell those cases apart.
        SCOPED_TRACE(c.status);
        EXPECT_EQ(row.status, c.status);
        EXPECT_EQ(row.status_category, c.category);
        EXPECT_EQ(row.running, c.running);
        EXPECT_EQ(row.error, c.error);
        // warn_deadline is off from SetUp, so no case may raise the warning.
        EXPECT_FALSE(row.deadline_warning);
    }
}

TEST_F(TaskRowTest, JoinsProjectApplicationAndVersionFromState) {
    RESULT r = task();
    r.received_time = 5;
    r.report_deadline = kNow + 86400;
    r.estimated_cpu_time_remaining = 3600;
    r.checkpoint_cpu_time = 42;
    r.swap_size = 1e9;
    r.working_set_size_smoothed = 5e8;
    const TwTaskRow row = build(r);
    EXPECT_EQ(row.computer, "alpha");
    EXPECT_EQ(row.project, "Einstein@Home");
    // The version number 712 shows as 7.12: the hundreds go before the point and the last two
    // digits after it, so 800 shows as 8.00.
    EXPECT_EQ(row.application, "7.12 Gravitational Wave search");
    EXPECT_EQ(row.name, "task_1");
    EXPECT_EQ(row.project_url, kUrl);
    // The account comes from the project's user_name, decoded from client bytes.
    EXPECT_EQ(row.account, wxString(L"J\u00F6rg"));
    EXPECT_EQ(row.sched_priority, -0.25);
    // cpus comes from avg_ncpus of the version matched by number 712 and the empty plan class.
    EXPECT_EQ(row.cpus, 1.0);
    EXPECT_FALSE(row.gpu);
    EXPECT_EQ(row.received_time, 5);
    EXPECT_EQ(row.deadline, kNow + 86400);
    EXPECT_EQ(row.time_left, 3600);
    EXPECT_EQ(row.checkpoint_cpu_time, 42);
    EXPECT_EQ(row.swap_size, 1e9);
    EXPECT_EQ(row.working_set, 5e8);

    // Without a friendly name the workunit's application name shows.
    app->user_friendly_name.clear();
    // non_cpu_intensive is copied from the project record.
    project->non_cpu_intensive = true;
    const TwTaskRow plain = build(r);
    EXPECT_EQ(plain.application, "7.12 einstein_O3");
    EXPECT_TRUE(plain.non_cpu_intensive);
}

// With no matching project, nothing downstream is found. The URL is shown as the project, the
// texts are empty and the numbers are 0.
TEST_F(TaskRowTest, MissingStateRecordsGiveFallbacks) {
    RESULT unknown_project = task();
    unknown_project.project_url = "https://unknown.example/";
    const TwTaskRow a = build(unknown_project);
    EXPECT_EQ(a.project, "https://unknown.example/");
    EXPECT_EQ(a.application, "");
    EXPECT_EQ(a.account, "");
    EXPECT_EQ(a.cpus, 0);
    EXPECT_EQ(a.sched_priority, 0);

    // The project is still found, but the application text stays empty without the workunit.
    RESULT unknown_wu = task();
    unknown_wu.wu_name = "wu_gone";
    const TwTaskRow b = build(unknown_wu);
    EXPECT_EQ(b.project, "Einstein@Home");
    EXPECT_EQ(b.application, "");

    // The application text is still built from the workunit's app and the result's number. cpus
    // has no version record to read from, so it is 0.
    RESULT unknown_version = task();
    unknown_version.version_num = 800;
    const TwTaskRow c = build(unknown_version);
    EXPECT_EQ(c.application, "8.00 Gravitational Wave search");
    EXPECT_EQ(c.cpus, 0);

    // A project with an empty name shows its URL.
    project->project_name.clear();
    EXPECT_EQ(build(task()).project, kUrl);
}

TEST_F(TaskRowTest, GpuFromVersionOrPlanClass) {
    RESULT ati = task();
    ati.plan_class = "opencl_ati";
    // Plan class "opencl_ati" selects the second version record. Its ati_count makes the row GPU,
    // and its avg_ncpus gives 0.2.
    const TwTaskRow by_version = build(ati);
    EXPECT_TRUE(by_version.gpu);
    EXPECT_EQ(by_version.cpus, 0.2);

    // GPU counts on the version decide even when the plan class names no GPU.
    addVersion(713, "mt", 4, 1, 0);  // CUDA count with a neutral plan class
    RESULT cuda = task();
    cuda.version_num = 713;
    cuda.plan_class = "mt";
    EXPECT_TRUE(build(cuda).gpu);

    // No version in the state: the plan class alone decides, in any case.
    const struct {
        const char* plan_class;
        bool gpu;
    } cases[] = {
        {"", false},          {"mt", false},           {"sse2", false},
        {"cuda_fermi", true}, {"NVIDIA", true},        {"opencl_Nvidia_101", true},
        {"ATI14", true},      {"vectorization", true}, {"opencl_intel_gpu", true},
        {"intel", false},     {"OpenCL", true},
    };
    // Version 999 is absent, so only the plan class text is examined. "NVIDIA" and "OpenCL" show
    // that case is ignored. "intel" alone is not GPU, while "opencl_intel_gpu" is.
    for (const auto& c : cases) {
        RESULT r = task();
        r.version_num = 999;
        r.plan_class = c.plan_class;
        EXPECT_EQ(build(r).gpu, c.gpu) << c.plan_class;
    }
}

TEST_F(TaskRowTest, CpuPercentOverWholeRunThenOverLastInterval) {
    // First sight: the average over the whole run.
    TwTaskRow first = build(running(100, 50));
    // The first sample gives 50 s of CPU over 100 s elapsed, which is 50 %. The pair is then
    // stored for the next build.
    EXPECT_DOUBLE_EQ(first.cpu_pct, 50);
    ASSERT_EQ(samples.count("task_1"), 1u);
    EXPECT_EQ(samples["task_1"], std::make_pair(100.0, 50.0));

    // Next cycle: the use since the last one.
    EXPECT_DOUBLE_EQ(build(running(110, 59)).cpu_pct, 90);
    // 90 came from (59 - 50) / (110 - 100) = 9 / 10. The stored pair is then replaced with the new
    // one.
    EXPECT_EQ(samples["task_1"], std::make_pair(110.0, 59.0));

    // Half a second or less between samples: the whole-run average.
    EXPECT_DOUBLE_EQ(build(running(110.5, 59.5)).cpu_pct, 100 * 59.5 / 110.5);
    // CPU time went back (restart from a checkpoint): the whole-run average.
    EXPECT_DOUBLE_EQ(build(running(120, 40)).cpu_pct, 100 * 40.0 / 120);
    // 80 = (48 - 40) / (130 - 120). This shows that the regressed build's sample was stored even
    // though its own percentage used the whole run.
    EXPECT_DOUBLE_EQ(build(running(130, 48)).cpu_pct, 80);

    // Long-term setting: the whole-run average, samples still kept.
    settings.cpu_long_average = true;
    // 58 / 140 is about 41.4 %.
    EXPECT_DOUBLE_EQ(build(running(140, 58)).cpu_pct, 100 * 58.0 / 140);
    EXPECT_EQ(samples["task_1"], std::make_pair(140.0, 58.0));
}

TEST_F(TaskRowTest, CpuPercentNeedsMoreThanOneSecondAndAnActiveTask) {
    const TwTaskRow young = build(running(1.0, 1.0));
    // An elapsed time of exactly 1.0 is not more than one second. There is no percentage and, as
    // the next check shows, no sample is stored.
    EXPECT_EQ(young.cpu_pct, 0);
    EXPECT_EQ(young.elapsed, 1.0);
    EXPECT_TRUE(samples.empty());

    RESULT active = running(200, 100);
    active.fraction_done = 0.25;
    const TwTaskRow row = build(active);
    // Progress is fraction_done times 100, so 0.25 gives 25.
    EXPECT_DOUBLE_EQ(row.progress_pct, 25);
    EXPECT_EQ(row.cpu_time, 100);

    // Not active: final times, no CPU %, progress 100 only past computing.
    RESULT done = task();
    done.final_elapsed_time = 300;
    done.final_cpu_time = 280;
    // For an inactive task elapsed_time is ignored, and final_elapsed_time and final_cpu_time are
    // used instead.
    done.elapsed_time = 999;
    // States 4 and 5 are past computing and show 100. States 3 and 2 show 0 even with final times
    // recorded.
    const std::pair<int, double> progress_by_state[] = {{4, 100}, {5, 100}, {3, 0}, {2, 0}};
    for (const auto& [task_state, progress] : progress_by_state) {
        done.state = task_state;
        const TwTaskRow r = build(done);
        EXPECT_EQ(r.progress_pct, progress) << task_state;
        EXPECT_EQ(r.elapsed, 300);
        EXPECT_EQ(r.cpu_time, 280);
        EXPECT_EQ(r.cpu_pct, 0);
    }
}

TEST_F(TaskRowTest, DeadlineSuffixes) {
    settings.warn_deadline = true;
    // The margin is deadline_days days plus deadline_hours hours, here 12 hours. A deadline
    // strictly inside the margin warns; one at or before now counts as passed.
    settings.deadline_days = 0;
    settings.deadline_hours = 12;
    const double hour = 3600;

    RESULT run = running(100, 50);
    run.report_deadline = kNow + 11 * hour;
    TwTaskRow row = build(run);
    // The suffix is appended to the ordinary status text, and the category stays Running.
    EXPECT_EQ(row.status, "Running, Deadline warning");
    EXPECT_TRUE(row.deadline_warning);
    EXPECT_EQ(row.status_category, TwCategoryRunning);

    RESULT waiting = task();
    waiting.scheduler_state = 1;
    waiting.report_deadline = kNow - 60;
    EXPECT_EQ(build(waiting).status, "Waiting to run, Deadline passed");

    // Due exactly now counts as passed.
    waiting.report_deadline = kNow;
    EXPECT_EQ(build(waiting).status, "Waiting to run, Deadline passed");

    RESULT later = task();
    // 13 hours out lies beyond the 12-hour margin.
    later.report_deadline = kNow + 13 * hour;
    row = build(later);
    EXPECT_EQ(row.status, "Ready to start");
    EXPECT_FALSE(row.deadline_warning);
    // Exactly the margin away is not inside it.
    RESULT edge = task();
    edge.report_deadline = kNow + 12 * hour;
    EXPECT_EQ(build(edge).status, "Ready to start");

    // Any state, the category unchanged.
    RESULT reported = task();
    reported.state = 5;
    reported.ready_to_report = true;
    reported.report_deadline = kNow - 1;
    row = build(reported);
    EXPECT_EQ(row.status, "Ready to report, Deadline passed");
    EXPECT_EQ(row.status_category, TwCategoryReadyToReport);

    // Days add to the margin.
    settings.deadline_days = 1;
    // The margin becomes 24 + 12 = 36 hours, so the 13-hour deadline now warns.
    EXPECT_EQ(build(later).status, "Ready to start, Deadline warning");

    // No deadline, or the warning off: no suffix.
    later.report_deadline = 0;
    // A report_deadline of 0 is treated as no deadline.
    EXPECT_EQ(build(later).status, "Ready to start");
    settings.warn_deadline = false;
    EXPECT_EQ(build(run).status, "Running");
}

TEST_F(TaskRowTest, NonAsciiNamesArriveIntact) {
    project->project_name = "Projekt \xC3\x9C";   // UTF-8
    app->user_friendly_name = "Ca\xF1on search";  // Latin-1
    RESULT r = task("t\xE2\x82\xAC_1");
    const TwTaskRow row = build(r);
    // The expected wide strings show each name decoded on its own: the UTF-8 name as UTF-8 and the
    // Latin-1 one byte per character.
    EXPECT_EQ(row.project, wxString(L"Projekt \u00DC"));
    EXPECT_EQ(row.application, wxString(L"7.12 Ca\u00F1on search"));
    EXPECT_EQ(row.name, wxString(L"t\u20AC_1"));
}

// Every field of two rows, so that a refilled row shows any stale value.
void expectSameRow(const TwTaskRow& a, const TwTaskRow& b) {
    EXPECT_EQ(a.computer, b.computer);
    EXPECT_EQ(a.project, b.project);
    EXPECT_EQ(a.application, b.application);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.project_url, b.project_url);
    EXPECT_EQ(a.account, b.account);
    EXPECT_EQ(a.cpu_pct, b.cpu_pct);
    EXPECT_EQ(a.elapsed, b.elapsed);
    EXPECT_EQ(a.cpu_time, b.cpu_time);
    EXPECT_EQ(a.time_left, b.time_left);
    EXPECT_EQ(a.progress_pct, b.progress_pct);
    EXPECT_EQ(a.deadline, b.deadline);
    EXPECT_EQ(a.cpus, b.cpus);
    EXPECT_EQ(a.running, b.running);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.gpu, b.gpu);
    EXPECT_EQ(a.non_cpu_intensive, b.non_cpu_intensive);
    EXPECT_EQ(a.deadline_warning, b.deadline_warning);
    EXPECT_EQ(a.checkpoint_cpu_time, b.checkpoint_cpu_time);
    EXPECT_EQ(a.received_time, b.received_time);
    EXPECT_EQ(a.swap_size, b.swap_size);
    EXPECT_EQ(a.working_set, b.working_set);
    EXPECT_EQ(a.sched_priority, b.sched_priority);
    EXPECT_EQ(a.status_category, b.status_category);
}

// A row built in place over an earlier task's row is the row built fresh.
TEST_F(TaskRowTest, RowBuiltInPlaceKeepsNothingOfTheLastTask) {
    // The first task runs on GPU inside the 12-hour margin, on a non_cpu_intensive project. Many
    // fields are therefore set that the next build must overwrite.
    settings.warn_deadline = true;
    settings.deadline_hours = 12;
    project->non_cpu_intensive = true;
    RESULT first = running(100, 90);
    first.plan_class = "opencl_ati";
    first.report_deadline = kNow + 3600;
    // No known project and an unknown state, so this build takes the fallback paths.
    RESULT unknown = task("task_2");
    unknown.project_url = "https://unknown.example/";
    unknown.state = 42;
    // An ordinary known task with no GPU and no deadline.
    RESULT plain = task("task_3");
    for (const RESULT* second : {&unknown, &plain}) {
        TwTaskRow row;
        // This overload fills an existing row in place instead of returning a new one.
        TwBuildTaskRow(row, first, state, "alpha", settings, kNow, samples);
        // Confirms the first build really set fields that the second must clear, so the comparison
        // below is meaningful.
        ASSERT_TRUE(row.gpu && row.deadline_warning && !row.application.empty());
        TwBuildTaskRow(row, *second, state, "beta", settings, kNow, samples);
        expectSameRow(row, TwBuildTaskRow(*second, state, "beta", settings, kNow, samples));
    }
}

}  // namespace
