// Regrouping the Tasks page: Update with 50,000 tasks from 256 computers,
// with the combine settings all on (a few thousand groups) and all off (one
// group per task), sorted by status and by name. Goal: 50 ms per Update.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/tw_settings.h"
#include "views/tw_taskmodel.h"

namespace {

constexpr int kComputers = 256;
constexpr int kTasks = 50000;

// The list as the main window merges it, computer after computer. Each
// computer runs three of the projects, each project one or two
// applications; most tasks wait, a few run or are done.
std::vector<TwTaskRow> MakeTasks() {
    const char* projects[] = {"Einstein@Home", "World Community Grid",
                              "Rosetta@home",  "Asteroids@home",
                              "PrimeGrid",     "LHC@home"};
    const char* applications[] = {"1.05 Gravitational Wave search O3",
                                  "7.28 Mapping Cancer Markers",
                                  "4.20 Rosetta",
                                  "1.02 Period Search Application",
                                  "9.03 Genefer 18",
                                  "3.01 Theory Simulation"};
    const char* statuses[] = {"Ready to start", "Ready to start",           "Ready to start",
                              "Ready to start", "Ready to start",           "Running",
                              "Running",        "Ready to report",          "Uploading",
                              "Waiting to run", "Running, Deadline warning"};
    std::mt19937 random(42);
    std::vector<TwTaskRow> tasks;
    tasks.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        TwTaskRow task;
        const int computer = i * kComputers / kTasks;  // merged computer by computer
        const int project = (computer + static_cast<int>(random() % 3)) % std::size(projects);
        task.computer = wxString::Format("host-%03d.lab.example", computer);
        task.project = projects[project];
        task.application = wxString(applications[project]) + (random() % 4 == 0 ? " (cuda)" : "");
        task.name = wxString::Format("wu_%d_%07d_%d_0", project, i, computer);
        task.status = statuses[random() % std::size(statuses)];
        task.project_url = "https://project.example/";
        task.account = "volunteer";
        task.cpu_pct = random() % 100;
        task.elapsed = random() % 100000;
        task.cpu_time = task.elapsed * 0.9;
        task.time_left = random() % 200000;
        task.progress_pct = random() % 1000 / 10.0;
        task.deadline = 1.7e9 + random() % 1000000;
        task.cpus = 1;
        task.gpu = task.application.EndsWith("(cuda)");
        task.status_category = static_cast<int>(random() % TwSettings::kCategories);
        tasks.push_back(std::move(task));
    }
    return tasks;
}

// Arguments: combine settings on (1) or off (0), sort column.
void BM_TaskModelUpdate(benchmark::State& state) {
    const bool combine = state.range(0) != 0;
    gSettings.combine_computer = combine;
    gSettings.combine_project = combine;
    gSettings.combine_application = combine;
    gSettings.combine_status = combine;
    const std::vector<TwTaskRow> tasks = MakeTasks();
    wxObjectDataPtr<TwTaskModel> model(new TwTaskModel);
    model->SortBy(static_cast<int>(state.range(1)));
    model->Update(std::vector<TwTaskRow>(tasks));  // the groups exist, as after the first poll
    // Only Update is timed: copying the list before and freeing what it
    // leaves in the list after are the caller's.
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TwTaskRow> fresh = tasks;
        state.ResumeTiming();
        model->Update(std::move(fresh));
        state.PauseTiming();
        fresh = {};
        state.ResumeTiming();
    }
    state.counters["groups"] = static_cast<double>(model->Groups().size());
    state.counters["rows"] = static_cast<double>(model->Rows().size());
}

constexpr int kStatus = 9;
constexpr int kName = 2;

BENCHMARK(BM_TaskModelUpdate)
    ->ArgNames({"combine", "column"})
    ->Args({1, kStatus})
    ->Args({1, kName})
    ->Args({0, kStatus})
    ->Args({0, kName})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
