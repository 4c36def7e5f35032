// The history store of 256 computers on a database of a million long-term
// and 60,000 recent finished tasks: storing one snapshot's batch of rows; the
// History pages' queries of 5,000 recent and 50,000 long-term rows for all,
// a few, one and no named computers, which the main window repeats at most
// every 10 seconds; the Projects page's counts; and the upkeep: the hourly
// move of ~300 rows (goal: 100 ms), the start-up move of 7,500 rows and prune
// (1 s), a prune of 767,000 of a million recent rows after the retention was
// shortened (5 s), the start-up backup of that database (3 s), and seeding an
// empty database from a million job-log lines (20 s, 1 GB more memory).
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/tw_settings.h"
#include "history/tw_history.h"
#include "history/tw_upkeep.h"

namespace {

namespace fs = std::filesystem;

constexpr int kComputers = 256;
constexpr int kLongTermRows = 1'000'000;
constexpr int kRecentRows = 60'000;
constexpr int kLongTermAfter = 30;  // days
constexpr int kChunk = 50'000;      // rows generated and stored at a time
constexpr double kDay = 86400;

double Now() {
    return static_cast<double>(std::time(nullptr));
}

std::vector<wxString> AllComputers() {
    std::vector<wxString> names;
    for (int c = 0; c < kComputers; ++c) {
        names.push_back(wxString::Format("host-%03d.lab.example", c));
    }
    return names;
}

// Rows first..first+count of a series named `prefix` that ends at `newest`,
// one row every `spacing` seconds, the computers taking turns.
std::vector<TwHistoryRow> MakeRows(const char* prefix, int first, int count, double newest,
                                   double spacing, int total) {
    static const std::vector<wxString> computers = AllComputers();
    std::vector<TwHistoryRow> rows(count);
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        TwHistoryRow& row = rows[k];
        row.computer = computers[i % kComputers];
        row.project = wxString::Format("Project %d", i % 7);
        row.application = "einstein_O3AS";
        row.name = wxString::Format("%s_h1_%07d_%d_0", prefix, i, i % 3);
        row.status = i % 50 == 0 ? "Error (196)" : "Reported: OK";
        row.exit_status = i % 50 == 0 ? 196 : 0;
        row.elapsed = 3600 + i % 1000;
        row.cpu_time = 3500 + i % 900;
        row.completed_at = newest - (total - i) * spacing;
    }
    return rows;
}

// Stores a whole series, a chunk at a time.
void Fill(TwHistory& store, const char* prefix, int count, double newest, double spacing) {
    for (int first = 0; first < count; first += kChunk) {
        store.Insert(
            MakeRows(prefix, first, std::min(kChunk, count - first), newest, spacing, count));
    }
}

// A temporary folder, removed with its content at the end of the run.
class Folder {
  public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "tw-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    wxString File(const char* name) const { return wxString((path / name).string()); }

    fs::path path;
};

// The shared database: old rows moved to long term, recent ones within the
// last 12 days.
class Database {
  public:
    Database() {
        TwHistory store;
        store.Open(path);
        Fill(store, "old", kLongTermRows, Now() - 40 * kDay, 17);
        store.MoveToLongTerm(kLongTermAfter);
        Fill(store, "new", kRecentRows, Now(), 17);
    }

    Folder folder;
    wxString path = folder.File("history.db");
};

const Database& Shared() {
    static const Database database;
    return database;
}

// A million recent rows over 30 days, of which a retention of 7 days prunes
// 767,000: a retention shortened by the user, or a database seeded from job
// logs. Kept as a template that each run copies.
class RecentMillion {
  public:
    RecentMillion() {
        TwHistory store;
        store.Open(path);
        Fill(store, "r", 1'000'000, Now(), 30 * kDay / 1'000'000);
    }

    Folder folder;
    wxString path = folder.File("recent.db");
};

const RecentMillion& Recent() {
    static const RecentMillion database;
    return database;
}

// Each batch completed after the one before, as snapshots bring them: rows
// stored out of time order would slow the queries that follow.
void BM_InsertBatch(benchmark::State& state) {
    static int round = 0;
    static double newest = Now();
    TwHistory store;
    store.Open(Shared().path);
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        newest += batch * 0.01;
        const auto rows =
            MakeRows(("b" + std::to_string(round++)).c_str(), 0, batch, newest, 0.01, batch);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.Insert(rows));
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_InsertBatch)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// range(0): 1 for the "Long term History" page (50,000 rows of both tables),
// 0 for the "History" page (5,000 rows); range(1): computers selected, all
// of them named ("All computers" in the tree) or none named (no filter).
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
    ->ArgsProduct({{0, 1}, {kComputers, 3, 1, 0}})
    ->ArgNames({"long_term", "computers"})
    ->Unit(benchmark::kMillisecond);

// The Projects page's day and week counts, taken every 60 seconds.
void BM_CountSince(benchmark::State& state) {
    TwHistory store;
    store.Open(Shared().path);
    const double since = Now() - state.range(0) * kDay;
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

// range(0) rows come due for the long-term table, then the move; with
// range(1) the prune that start-up runs after it. The hourly timer moves an
// hour's rows (~300 here), start-up a day's or more.
void BM_MoveToLongTerm(benchmark::State& state) {
    TwHistory store;
    store.Open(Shared().path);
    const int due = static_cast<int>(state.range(0));
    const bool prune = state.range(1) != 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string prefix = "due" + std::to_string(due) + "_" + std::to_string(round++);
        store.Insert(
            MakeRows(prefix.c_str(), 0, due, Now() - (kLongTermAfter + 1) * kDay, 10, due));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.MoveToLongTerm(kLongTermAfter));
        if (prune) {
            benchmark::DoNotOptimize(store.Prune(kLongTermAfter));
        }
    }
}
BENCHMARK(BM_MoveToLongTerm)
    ->Args({300, 0})
    ->Args({7500, 1})
    ->ArgNames({"due", "prune"})
    ->Unit(benchmark::kMillisecond);

// Each run prunes its own fresh copy of the million recent rows.
void BM_PruneShortenedRetention(benchmark::State& state) {
    const Folder work;
    const wxString path = work.File("prune.db");
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(Recent().path.ToStdString(), path.ToStdString(),
                      fs::copy_options::overwrite_existing);
        TwHistory store;
        store.Open(path);
        state.ResumeTiming();
        deleted = store.Prune(7);
        state.PauseTiming();
        store.Close();
        state.ResumeTiming();
    }
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_PruneShortenedRetention)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Backup(benchmark::State& state) {
    TwHistory store;
    store.Open(Recent().path);
    const Folder work;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Backup(work.File("recent.db.bak")));
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(Recent().path.ToStdString())) / 1e6;
}
BENCHMARK(BM_Backup)->Iterations(1)->Unit(benchmark::kMillisecond);

// The resident set in KiB: "VmRSS" now, or "VmHWM" its peak.
long MemoryKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == key + ":") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// Starts counting the resident peak afresh from the resident set now, with
// the memory freed before handed back first, so that reusing it counts.
void ResetMemoryPeak() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A million job-log lines in ten project files, tasks over the last year,
// as the client writes them.
class JobLogs {
  public:
    JobLogs() {
        constexpr int kFiles = 10;
        constexpr int kLines = 1'000'000;
        const double newest = Now();
        for (int f = 0; f < kFiles; ++f) {
            std::ofstream out(folder.path /
                              ("job_log_project" + std::to_string(f) + ".example.org.txt"));
            char line[256];
            for (int i = f; i < kLines; i += kFiles) {
                std::snprintf(line, sizeof line,
                              "%.0f ue 44208.123456 ct %.6f fe 90000000000000 "
                              "nm h1_%07d.45_O3aM1_VT_1234_%d_0 et %.6f es %d\n",
                              newest - (kLines - i) * 31.5, 3500.0 + i % 900, i, i % 3,
                              3600.0 + i % 1000, i % 50 == 0 ? 196 : 0);
                out << line;
            }
        }
    }

    Folder folder;
};

// The start-up of a first run next to a client that has long been at work:
// an empty database, seeded, then pruned to the default retention.
void BM_SeedFromJobLogs(benchmark::State& state) {
    static const JobLogs logs;
    const Folder work;
    const TwSettings defaults;
    TwComputer local;
    local.name = "localhost";
    local.host = "127.0.0.1";
    long peak_kib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(work.File("seed.db").ToStdString());
        ResetMemoryPeak();
        const long before = MemoryKiB("VmRSS");
        state.ResumeTiming();
        TwHistory store;
        TwStartHistory(store, work.File("seed.db"), defaults, {local},
                       wxString(logs.folder.path.string()), [](const wxString&) {});
        state.PauseTiming();
        peak_kib = std::max(peak_kib, MemoryKiB("VmHWM") - before);
        store.Close();
        state.ResumeTiming();
    }
    state.counters["MB_more"] = static_cast<double>(peak_kib) / 1024;
}
BENCHMARK(BM_SeedFromJobLogs)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
