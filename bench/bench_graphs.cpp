// The "Graphs" page over 256 computers of four projects each, with a year
// of daily credit per project and 200 tasks per computer (51,200 tasks):
// the page's feed (goal 50 ms), the whole rebuild with that page shown, the
// statistics graph painted at 1400 x 760 (goal 300 ms) and the other graphs
// over 720 samples (goal 20 ms each). Needs a display: run it under
// xvfb-run.
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/notebook.h>

#include "app/tw_mainframe.h"
#include "app/tw_statjoin.h"
#include "bench/bench_windows.h"
#include "graphs/tw_graphpanel.h"
#include "graphs/tw_graphsview.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kComputers = 256;
constexpr int kProjects = 4;
constexpr int kDays = 365;
constexpr int kTasksEach = 200;
constexpr int kSamples = 720;
constexpr double kDay = 86400;
constexpr double kNow = 1.7e9;
const wxSize kPaintSize(1400, 760);

wxString ProjectUrl(int project) {
    return wxString::Format("https://project%d.example/", project);
}

// Half of the computers label their credit by the project's URL, as a
// client does for a project without a name; the join names them.
std::shared_ptr<TwSnapshot> MakeSnapshot(int computer, std::mt19937& random) {
    auto snapshot = std::make_shared<TwSnapshot>();
    snapshot->connected = true;
    snapshot->computer = wxString::Format("host-%03d", computer);
    for (int p = 0; p < kProjects; ++p) {
        TwProjectRow project;
        project.computer = snapshot->computer;
        project.project = wxString::Format("Project %d", p);
        project.master_url = ProjectUrl(p);
        snapshot->projects.push_back(project);

        TwStatSeries series;
        series.computer = snapshot->computer;
        series.label = computer % 2 == 0 ? project.project : project.master_url;
        const double scale = 1000.0 + random() % 5000;
        for (int d = 0; d < kDays; ++d) {
            const double credit = scale * (1.2 + std::sin(d / 30.0)) + random() % 200;
            series.points.emplace_back(kNow - (kDays - d) * kDay, credit);
        }
        snapshot->stats.push_back(std::move(series));
    }
    for (int i = 0; i < kTasksEach; ++i) {
        TwTaskRow task;
        task.computer = snapshot->computer;
        task.project = wxString::Format("Project %d", i % kProjects);
        task.project_url = ProjectUrl(i % kProjects);
        task.name = wxString::Format("wu_%d_%d_0", computer, i);
        task.running = i % 8 == 0;
        task.status = task.running ? "Running" : "Ready to start";
        task.deadline = kNow + (static_cast<double>(random() % 22) - 2) * kDay;
        snapshot->tasks.push_back(std::move(task));
    }
    return snapshot;
}

// Two hours of samples, one per 10 s, with the counts and rates moving.
std::deque<TwTaskSample> MakeSamples(std::mt19937& random) {
    std::deque<TwTaskSample> samples;
    for (int i = 0; i < kSamples; ++i) {
        const int running = 2000 + static_cast<int>(random() % 400);
        samples.push_back({kNow - (kSamples - i) * 10.0, running,
                           40000 + static_cast<int>(random() % 2000), 51200,
                           static_cast<double>(random() % 3000000),
                           static_cast<double>(random() % 9000000)});
    }
    return samples;
}

void PaintBenchmark(const char* name, MainFrame* frame, int mode) {
    benchmark::RegisterBenchmark(name,
                                 [frame, mode](benchmark::State& state) {
                                     TwGraphPanel& panel = *frame->graphs_view->panel;
                                     panel.mode = mode;
                                     wxBitmap bitmap(kPaintSize);
                                     wxMemoryDC dc(bitmap);
                                     for (auto _ : state) {
                                         panel.Paint(dc, kPaintSize);
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    TwTempHome home;
    if (!TwBenchStartWindows(argv)) {
        return 1;
    }

    // No computers configured, so no poller runs: only these snapshots
    // arrive, and "All computers" shows them all.
    auto* frame = new MainFrame;
    frame->Show();
    std::mt19937 random(7);
    for (int c = 0; c < kComputers; ++c) {
        const auto snapshot = MakeSnapshot(c, random);
        frame->OnSnapshot(snapshot->computer, snapshot);
    }
    frame->task_samples = MakeSamples(random);
    frame->notebook->SetSelection(TwPageGraphs);
    frame->Rebuild();
    TwGraphPanel& panel = *frame->graphs_view->panel;
    std::size_t points = 0;
    for (const TwStatSeries& series : panel.series) {
        points += series.points.size();
    }
    std::printf("%zu series of %zu points in all, %zu samples\n", panel.series.size(), points,
                panel.samples.size());

    benchmark::Initialize(&argc, argv);
    // What the rebuild hands the page: the same steps on the merged rows.
    std::vector<TwTaskRow> tasks;
    std::vector<TwStatSeries> stats;
    for (const auto& [name, snapshot] : frame->snapshots) {
        tasks.insert(tasks.end(), snapshot->tasks.begin(), snapshot->tasks.end());
        stats.insert(stats.end(), snapshot->stats.begin(), snapshot->stats.end());
    }
    benchmark::RegisterBenchmark("Graphs/Feed",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         panel.SetTasks(tasks);
                                         panel.series = TwJoinSeries(stats, frame->project_by_host);
                                         panel.Refresh();
                                         panel.samples = frame->task_samples;
                                         panel.Refresh();
                                     }
                                     state.counters["tasks"] = double(tasks.size());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("Graphs/RebuildOfThePage",
                                 [frame](benchmark::State& state) {
                                     for (auto _ : state) {
                                         frame->Rebuild();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    PaintBenchmark("Graphs/PaintStatistics", frame, TwGraphStatistics);
    PaintBenchmark("Graphs/PaintDeadline", frame, TwGraphDeadline);
    PaintBenchmark("Graphs/PaintTasks", frame, TwGraphTasks);
    PaintBenchmark("Graphs/PaintTransfer", frame, TwGraphTransfer);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    frame->Close(true);
    wxEntryCleanup();
    return 0;
}
