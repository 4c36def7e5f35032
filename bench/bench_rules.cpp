// One rule pass as the main window runs it every 30 seconds: gathering the
// snapshots of 256 computers and evaluating 100 enabled rules of which none
// fires, so every rule looks at every task it may. Goal: at most 100 ms
// with 51,200 tasks (a Tasks-page rebuild at that scale), 10 ms with 5,120.
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/tw_allocator.h"
#include "rules/tw_ruleengine.h"
#include "rules/tw_ruleworld.h"

namespace {

constexpr int kComputers = 256;
constexpr const char* kProjects[] = {"Einstein@Home", "World Community Grid",
                                     "Rosetta@home",  "Asteroids@home",
                                     "PrimeGrid",     "LHC@home"};
constexpr const char* kApplications[] = {"1.05 Gravitational Wave search O3",
                                         "7.28 Mapping Cancer Markers",
                                         "4.20 Rosetta",
                                         "1.02 Period Search Application",
                                         "9.03 Genefer 18",
                                         "3.01 Theory Simulation"};

// Each computer runs three of the projects; tasks progress a little
// between passes.
std::map<wxString, std::shared_ptr<TwSnapshot>> MakeSnapshots(int tasks_each) {
    std::mt19937 random(42);
    std::map<wxString, std::shared_ptr<TwSnapshot>> snapshots;
    for (int c = 0; c < kComputers; ++c) {
        auto snapshot = std::make_shared<TwSnapshot>();
        snapshot->connected = true;
        snapshot->computer = wxString::Format("host-%03d.lab.example", c);
        for (int p = 0; p < 3; ++p) {
            const int project = (c + p) % std::size(kProjects);
            TwProjectRow row;
            row.computer = snapshot->computer;
            row.project = kProjects[project];
            row.master_url = wxString::Format("https://project%d.example/", project);
            snapshot->projects.push_back(row);
        }
        for (int i = 0; i < tasks_each; ++i) {
            const int project = (c + int(random() % 3)) % std::size(kProjects);
            TwTaskRow task;
            task.computer = snapshot->computer;
            task.project = kProjects[project];
            task.application = kApplications[project];
            task.name = wxString::Format("wu_%d_%07d_%d_0", project, i, c);
            task.status = "Ready to start";
            task.project_url = wxString::Format("https://project%d.example/", project);
            task.account = "volunteer";
            task.cpu_pct = random() % 100;
            task.elapsed = random() % 100000;
            task.time_left = random() % 200000;
            task.progress_pct = random() % 1000 / 10.0;
            task.deadline = 1.7e9 + random() % 1000000;
            task.cpus = 1;
            task.status_category = int(random() % 9);
            snapshot->tasks.push_back(task);
        }
        snapshots[snapshot->computer] = snapshot;
    }
    return snapshots;
}

TwRule Rule(TwRuleCondition first, TwRuleCondition second = {}) {
    TwRule rule;
    rule.name = "never";
    rule.enabled = true;
    rule.event = TwEventSuspendTask;
    rule.conditions[0] = first;
    rule.conditions[1] = second;
    return rule;
}

// 100 enabled rules that hold for no task: 60 per-task rules, half of them
// with filters, and ten each of progress per minute, status counts, time
// left per project and connection.
std::vector<TwRule> MakeRules() {
    std::vector<TwRule> rules;
    for (int i = 0; i < 30; ++i) {
        rules.push_back(Rule({TwRuleElapsed, 2, 1e9 + i, 0}));
        TwRule filtered = Rule({TwRuleCpuPercent, 3, 1000, 0}, {TwRuleTimeLeft, 3, -1, 0});
        filtered.computer = wxString::Format("host-%d", i % 3);
        filtered.project = kProjects[i % std::size(kProjects)];
        filtered.application = "Genefer";
        filtered.app_partial = i % 2 == 0;
        rules.push_back(filtered);
    }
    for (int i = 0; i < 10; ++i) {
        rules.push_back(Rule({TwRuleProgressRate, 2, 1000.0 + i, 0}));
        rules.push_back(Rule({TwRuleStatus, 2, double(i % 9), 10000}));
        rules.push_back(Rule({TwRuleTimeLeftProject, 3, -1, 0}));
        rules.push_back(Rule({TwRuleConnection, 4, 0, 0}));
    }
    return rules;
}

// Argument: tasks per computer.
void BM_RulePass(benchmark::State& state) {
    const auto snapshots = MakeSnapshots(int(state.range(0)));
    TwRuleEngine engine;
    engine.rules = MakeRules();
    std::map<wxString, bool> ever_connected;
    std::vector<TwTaskRow> tasks;
    std::vector<TwProjectRow> projects;
    double now = 1.7e9;
    // One pass before timing: the samples of a previous pass exist.
    engine.Evaluate(TwGatherRuleWorld(snapshots, now, ever_connected, tasks, projects));
    for (auto _ : state) {
        now += 30;
        const TwRuleEngine::World world =
            TwGatherRuleWorld(snapshots, now, ever_connected, tasks, projects);
        const std::vector<TwRuleAction> actions = engine.Evaluate(world);
        if (!actions.empty()) {
            state.SkipWithError("a rule fired");
            break;
        }
    }
    state.counters["tasks"] = double(tasks.size());
}
BENCHMARK(BM_RulePass)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TwTuneAllocator();  // as the program does at start
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
