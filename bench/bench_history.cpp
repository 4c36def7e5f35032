// The history store on a database of a million finished tasks: storing one
// snapshot's batch of rows; the History pages' queries of 5,000 recent and
// 50,000 long-term rows for all, a few and no named computers, which the main
// window repeats at most every 10 seconds; the Projects page's counts.
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "history/tw_history.h"

namespace {

constexpr int kComputers = 20;
constexpr int kLongTermRows = 1'000'000;
constexpr int kRecentRows = 50'000;
constexpr double kDay = 86400;

std::vector<wxString> AllComputers() {
    std::vector<wxString> names;
    for (int c = 0; c < kComputers; ++c) {
        names.push_back(wxString::Format("host-%02d.lab.example", c));
    }
    return names;
}

std::vector<TwHistoryRow> MakeRows(const char* prefix, int count, double newest) {
    const std::vector<wxString> computers = AllComputers();
    std::vector<TwHistoryRow> rows(count);
    for (int i = 0; i < count; ++i) {
        TwHistoryRow& row = rows[i];
        row.computer = computers[i % kComputers];
        row.project = wxString::Format("Project %d", i % 7);
        row.application = "einstein_O3AS";
        row.name = wxString::Format("%s_h1_%07d_%d_0", prefix, i, i % 3);
        row.status = i % 50 == 0 ? "Error (196)" : "Reported: OK";
        row.exit_status = i % 50 == 0 ? 196 : 0;
        row.elapsed = 3600 + i % 1000;
        row.cpu_time = 3500 + i % 900;
        row.completed_at = newest - (count - i) * 17.0;
    }
    return rows;
}

// One database for the whole run, in a temporary folder removed at exit:
// old rows go in by one Insert (one transaction) and move to long term.
class Database {
  public:
    Database() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = wxString((folder / "history.db").string());
        TwHistory store;
        store.Open(path);
        const double now = static_cast<double>(std::time(nullptr));
        store.Insert(MakeRows("old", kLongTermRows, now - 30 * kDay));
        store.MoveToLongTerm(20);
        store.Insert(MakeRows("new", kRecentRows, now));
    }
    ~Database() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    wxString path;
};

const Database& Shared() {
    static const Database database;
    return database;
}

void BM_InsertBatch(benchmark::State& state) {
    TwHistory store;
    store.Open(Shared().path);
    const int batch = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto rows = MakeRows(("b" + std::to_string(round++)).c_str(), batch,
                                   static_cast<double>(std::time(nullptr)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.Insert(rows));
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_InsertBatch)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// range(0): 1 for the "Long term History" page (50,000 rows of both tables),
// 0 for the "History" page (5,000 rows); range(1): computers selected.
void BM_Query(benchmark::State& state) {
    TwHistory store;
    store.Open(Shared().path);
    const bool long_term = state.range(0) != 0;
    std::vector<wxString> computers = AllComputers();
    computers.resize(state.range(1));
    size_t rows = 0;
    for (auto _ : state) {
        rows = store.Query(computers, long_term ? 50000 : 5000, long_term).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Query)
    ->ArgsProduct({{0, 1}, {kComputers, 3, 0}})
    ->ArgNames({"long_term", "computers"})
    ->Unit(benchmark::kMillisecond);

// The Projects page's day and week counts, taken every 60 seconds.
void BM_CountSince(benchmark::State& state) {
    TwHistory store;
    store.Open(Shared().path);
    const double since = static_cast<double>(std::time(nullptr)) - state.range(0) * kDay;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.CountSince(since));
    }
}
BENCHMARK(BM_CountSince)->ArgName("days")->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

// Part of the History pages' query key, taken at every rebuild of those pages.
void BM_Count(benchmark::State& state) {
    TwHistory store;
    store.Open(Shared().path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(BM_Count)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
