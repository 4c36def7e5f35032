// An OK in the settings dialog over a history of 1,000,000 recent rows, none
// of them old enough to move (goal: under 50 ms): once with the Tasks page
// shown, once with the History page shown and due for a new query. The
// configuration lists 256 computers, all disabled, so no poller runs, and
// 20 rules.
// Needs a display: run it under xvfb-run.
#include <cstdio>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/notebook.h>

#include "app/tw_mainframe.h"
#include "app/tw_settingsdlg.h"
#include "bench/bench_windows.h"
#include "core/tw_computer.h"
#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "history/tw_history.h"
#include "rules/tw_rulestore.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kComputers = 256;
constexpr int kRows = 1'000'000;
constexpr int kLongTermAfter = 30;  // days; every row is younger
constexpr int kRules = 20;

void FillHistory() {
    TwHistory store;
    store.Open(TwHistoryPath());
    const double now = double(std::time(nullptr));
    const double spacing = (kLongTermAfter - 1) * 86400.0 / kRows;
    std::vector<TwHistoryRow> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        TwHistoryRow& row = rows[i];
        row.computer = wxString::Format("host-%03d", i % kComputers);
        row.project = wxString::Format("Project %d", i % 7);
        row.application = "einstein_O3AS";
        row.name = wxString::Format("h1_%07d_0", i);
        row.status = "Reported: OK";
        row.elapsed = 3600;
        row.cpu_time = 3500;
        row.completed_at = now - i * spacing;
    }
    store.Insert(rows);
}

void SaveConfiguration() {
    std::vector<TwComputer> computers;
    for (int i = 0; i < kComputers; ++i) {
        TwComputer computer;
        computer.name = wxString::Format("host-%03d", i);
        computer.host = "127.0.0.1";
        computer.enabled = false;
        computers.push_back(computer);
    }
    TwSaveComputers(computers);
    std::vector<TwRule> rules(kRules);
    for (int i = 0; i < kRules; ++i) {
        rules[i].name = wxString::Format("Rule %d", i + 1);
        rules[i].conditions[0] = {TwRuleElapsed, 1, 3600, 0};
        rules[i].event = 1;
        rules[i].intervals = {{0, 86400, false}, {3 * 86400, 4 * 86400, true}};
    }
    TwSaveRules(rules);
    // Kept as long as they wait for the long-term table: the window's
    // start-up prune leaves all 1,000,000 rows.
    gSettings.retention_days = kLongTermAfter;
    gSettings.long_term_after = kLongTermAfter;
    gSettings.Save();
}

// One OK that changes nothing, on `page`; the History page's last query is
// put 10 s back first, so the OK's rebuild queries the store again. With
// `rewrite` the file holds another value than the dialog first, so the OK
// writes the whole file anew.
void RegisterOk(MainFrame* frame, const char* name, int page, bool rewrite = false) {
    benchmark::RegisterBenchmark(
        name,
        [frame, page, rewrite](benchmark::State& state) {
            frame->notebook->SetSelection(page);
            frame->Rebuild();
            TwSettingsDlg dialog(frame, gSettings, frame->rule_engine.rules, frame->ColumnPages());
            for (auto _ : state) {
                state.PauseTiming();
                frame->history_query_time -= 10;
                if (rewrite) {
                    TwOpenConfig()->Write("/View/stripes", !gSettings.stripes);
                }
                state.ResumeTiming();
                frame->ApplySettings(dialog);
            }
            state.counters["history_rows"] = double(frame->history.Count());
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    TwTempHome home;
    if (!TwBenchStartWindows(argv)) {
        return 1;
    }
    SaveConfiguration();
    FillHistory();
    auto* frame = new MainFrame;
    frame->Show();

    benchmark::Initialize(&argc, argv);
    RegisterOk(frame, "SettingsOk/TasksPage", TwPageTasks);
    RegisterOk(frame, "SettingsOk/HistoryPage", TwPageHistory);
    RegisterOk(frame, "SettingsOk/TasksPageRewritingTheFile", TwPageTasks, true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    frame->Close(true);
    wxEntryCleanup();
    return 0;
}
