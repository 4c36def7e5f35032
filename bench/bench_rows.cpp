// Row building per poll: task rows joined with the client state, then the
// project rows counted over them, for a client holding many tasks.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/tw_rows.h"

namespace {

// Tasks are spread round-robin over these projects: task t belongs to project t % 20, so 1000
// tasks give each project 50.
constexpr int kProjects = 20;
// Fixed clock in seconds; each deadline is kNow + t, so task 0's deadline equals now and task t's
// lies t seconds later.
constexpr double kNow = 1'700'000'000;

struct Client {
    CC_STATE state;
    std::vector<RESULT> results;
    std::vector<PROJECT*> projects;

    // Builds one project, app and version 712 per project index, then `tasks` results whose
    // workunit and app are chosen by t % kProjects, so every result joins to an existing project,
    // workunit, app and version.
    explicit Client(int tasks) {
        for (int p = 0; p < kProjects; ++p) {
            auto* project = new PROJECT;
            project->master_url = "https://project" + std::to_string(p) + ".example/";
            project->project_name = "Project " + std::to_string(p);
            state.projects.push_back(project);
            auto* app = new APP;
            app->name = "app" + std::to_string(p);
            app->user_friendly_name = "Application " + std::to_string(p);
            app->project = project;
            state.apps.push_back(app);
            auto* version = new APP_VERSION;
            version->app_name = app->name;
            version->version_num = 712;
            version->avg_ncpus = 1;
            version->app = app;
            version->project = project;
            state.app_versions.push_back(version);
        }
        // Copied after all projects exist, because TwBuildProjectRows takes the project list as
        // its own argument.
        projects = state.projects;
        for (int t = 0; t < tasks; ++t) {
            PROJECT* project = state.projects[t % kProjects];
            auto* wu = new WORKUNIT;
            wu->name = "wu_" + std::to_string(t);
            wu->app_name = state.apps[t % kProjects]->name;
            wu->project = project;
            wu->app = state.apps[t % kProjects];
            state.workunits.push_back(wu);
            RESULT& r = results.emplace_back();
            r.name = wu->name + "_0";
            r.wu_name = wu->name;
            r.project_url = project->master_url;
            r.version_num = 712;
            r.state = 2;
            // Every third task (t = 0, 3, 6, …) gets a plan class; the rest have an empty one.
            r.plan_class = t % 3 ? "" : "opencl_nvidia";
            // One task in ten (t = 0, 10, 20, …) is active.
            r.active_task = t % 10 == 0;
            r.active_task_state = 1;
            r.elapsed_time = 1000 + t;
            r.current_cpu_time = 900 + t;
            r.report_deadline = kNow + t;
        }
    }
};

// Task rows of every task, then the project rows; add(tasks, result, ...)
// appends one task row.
template <class ADD>
void buildRows(benchmark::State& bench, ADD add) {
    // The client is built once, outside the timed loop; range(0) is the task count.
    Client client(static_cast<int>(bench.range(0)));
    TwThreadSettings settings{};
    settings.warn_deadline = true;
    settings.deadline_hours = 12;
    TwCpuSamples samples;
    const wxString computer = "alpha";
    for (auto _ : bench) {
        std::vector<TwTaskRow> tasks;
        // Reserving up front means the vector never reallocates, so no row is copied by growth.
        tasks.reserve(client.results.size());
        for (const RESULT& r : client.results)
            add(tasks, r, client.state, computer, settings, samples);
        // Project rows are counted over this pass's task rows, so they must come after every task
        // row is built.
        auto projects = TwBuildProjectRows(client.projects, client.state, tasks, computer, kNow);
        benchmark::DoNotOptimize(projects.data());
    }
    // Items are tasks, so the reported rate is tasks per second.
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

void BM_BuildRows(benchmark::State& bench) {
    buildRows(bench, [](auto& tasks, const RESULT& r, const CC_STATE& state,
                        const wxString& computer, const auto& settings, auto& samples) {
        // The row is built as a temporary and then pushed, which copies it into the vector.
        tasks.push_back(TwBuildTaskRow(r, state, computer, settings, kNow, samples));
    });
}
BENCHMARK(BM_BuildRows)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Each row built where it stays: wxString has no move constructor, so a row
// pushed into the vector copies every text.
void BM_BuildRowsInPlace(benchmark::State& bench) {
    buildRows(bench, [](auto& tasks, const RESULT& r, const CC_STATE& state,
                        const wxString& computer, const auto& settings, auto& samples) {
        // emplace_back default-constructs the row inside the vector and this overload fills it
        // there, avoiding the copy.
        TwBuildTaskRow(tasks.emplace_back(), r, state, computer, settings, kNow, samples);
    });
}
// Registered at 1000 tasks only, to compare with BM_BuildRows at the same size.
BENCHMARK(BM_BuildRowsInPlace)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
