// One rule pass: which rules fire, on what, with which texts, and when they
// may fire again.
#include "rules/tw_ruleengine.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

// Local time on a day of January 2023, whose 1st is a Sunday: the week
// second is (mday - 1) * 86400 + the time of day, in any time zone.
double January(int mday, int hour, int min = 0, int sec = 0) {
    // With tm_isdst at -1, mktime works out daylight saving itself, so the result is the local
    // time asked for. Monday 2 at 09:00 is week second 86400 + 32400 = 118800.
    tm local{};
    local.tm_year = 2023 - 1900;
    local.tm_mon = 0;
    local.tm_mday = mday;
    local.tm_hour = hour;
    local.tm_min = min;
    local.tm_sec = sec;
    local.tm_isdst = -1;
    return double(mktime(&local));
}

const double kMonday9 = January(2, 9);  // week second 86400 + 9 * 3600

TwTaskRow Task(const wxString& computer, const wxString& name, const wxString& project = "P",
               const wxString& application = "1.00 app") {
    TwTaskRow task;
    task.computer = computer;
    task.name = name;
    task.project = project;
    task.project_url = "https://" + project.Lower() + ".example/";
    task.application = application;
    return task;
}

// A project row tying a computer and project name to a master URL.
TwProjectRow Project(const wxString& computer, const wxString& project, const wxString& url) {
    TwProjectRow row;
    row.computer = computer;
    row.project = project;
    row.master_url = url;
    return row;
}

// An enabled rule named r with event 1, Suspend project, whose given rows fill conditions from
// index 0.
TwRule Rule(std::initializer_list<TwRuleCondition> rows, int event = 1) {
    TwRule rule;
    rule.name = "r";
    rule.enabled = true;
    rule.event = event;
    int k = 0;
    for (const TwRuleCondition& row : rows) {
        rule.conditions[k++] = row;
    }
    return rule;
}

// The rows and connections of one pass, and the engine it runs on.
struct Pass {
    TwRuleEngine engine;
    std::vector<TwTaskRow> tasks;
    std::vector<TwProjectRow> projects;
    std::map<wxString, bool> connected;
    std::map<wxString, bool> ever_connected;

    // World takes pointers to the task and project lists and copies of the two connection maps.
    // Evaluate returns the actions that fire. It updates the engine's rules and samples in place,
    // so passes on one Pass share rest times and samples.
    std::vector<TwRuleAction> Run(double now) {
        TwRuleEngine::World world;
        world.now = now;
        world.tasks = &tasks;
        world.projects = &projects;
        world.connected = connected;
        world.ever_connected = ever_connected;
        return engine.Evaluate(world);
    }
    // Whether one rule fires on these rows at `now`, from a fresh rest.
    bool Fires(const TwRule& rule, double now = kMonday9) {
        engine.rules = {rule};
        return !Run(now).empty();
    }
};

TEST(RuleEngine, FiltersMatchComputerPartlyProjectExactlyApplicationEitherWay) {
    TwRule rule;
    const TwRuleEngine engine;
    // Empty filters match any computer, project and application.
    EXPECT_TRUE(engine.MatchesFields(rule, "any", "", ""));
    rule.computer = "epyc";
    rule.project = "Rosetta";
    rule.application = "1.00 app";
    const struct {
        const char* computer;
        const char* project;
        const char* application;
        bool partial;
        bool matches;
    } cases[] = {
        {"epyc2", "Rosetta", "1.00 app", false, true},
        {"my-epyc", "Rosetta", "1.00 app", false, true},
        {"EPYC1", "Rosetta", "1.00 app", false, false},
        {"epyc1", "rosetta", "1.00 app", false, false},
        {"epyc1", "Rosetta@home", "1.00 app", false, false},
        {"epyc1", "Rosetta", "1.00 application", false, false},
        {"epyc1", "Rosetta", "1.00 application", true, true},
        {"epyc1", "Rosetta", "1.00 ap", true, false},
    };
    // The computer filter matches as a case-sensitive substring, and the project filter only
    // exactly. The application filter matches exactly, unless app_partial is set: then the rule's
    // text must occur within the task's. So 1.00 app occurs in 1.00 application, but not in 1.00
    // ap.
    for (const auto& c : cases) {
        rule.app_partial = c.partial;
        EXPECT_EQ(engine.MatchesFields(rule, c.computer, c.project, c.application), c.matches)
            << c.computer << " " << c.project << " " << c.application;
    }
}

// A pass decides the filters once per distinct text: texts that come back
// after others must still give each task its own answer.
TEST(RuleEngine, APassLooksOnlyAtTheTasksThatPassTheFilters) {
    Pass pass;
    pass.tasks = {
        Task("epyc1", "t0", "Rosetta", "1.00 app"),    Task("box", "t1", "Einstein", "2.00 search"),
        Task("epyc1", "t2", "Einstein", "1.00 app"),   Task("box", "t3", "Rosetta", "2.00 search"),
        Task("epyc2", "t4", "Rosetta", "2.00 search"), Task("epyc2", "t5", "Einstein", "1.00 app")};
    const struct {
        const char* computer;
        const char* project;
        const char* application;
        bool partial;
        const char* task;    // the task a per-task row fires on; empty: none
        const char* status;  // the Status firing over the same tasks
    } cases[] = {
        {"", "", "", false, "t0", "Status 6 count 2 on box"},
        {"epyc", "Einstein", "", false, "t2", "Status 6 count 1 on epyc1"},
        {"box", "Rosetta", "", false, "t3", "Status 6 count 1 on box"},
        {"", "Rosetta", "2.00 search", false, "t3", "Status 6 count 1 on box"},
        {"epyc", "", "search", true, "t4", "Status 6 count 1 on epyc2"},
        {"epyc2", "", "1.00 app", false, "t5", "Status 6 count 1 on epyc2"},
        {"", "", "search", false, "", ""},
        {"zz", "", "", false, "", ""},
    };
    // Elapsed <> -1 holds for every task, so the per-task rule fires on the first task that passes
    // the filters. The status rule counts those tasks per computer. With no filters, every
    // computer counts two, and box is the one reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.computer << "|" << c.project << "|" << c.application);
        TwRule per_task = Rule({{TwRuleElapsed, 4, -1, 0}}, 9);  // holds for every task
        per_task.computer = c.computer;
        per_task.project = c.project;
        per_task.application = c.application;
        per_task.app_partial = c.partial;
        per_task.name = "per task";
        TwRule status = per_task;
        status.name = "status";
        status.conditions[0] = {TwRuleStatus, 0, TwCategoryReadyToStart, 0};
        // Both rules share the same filters, so each case checks the per-task and the per-computer
        // paths over the same tasks.
        pass.engine.rules = {per_task, status};
        std::map<wxString, TwRuleAction> fired;
        for (const TwRuleAction& action : pass.Run(kMonday9)) {
            fired[action.name] = action;
        }
        EXPECT_EQ(fired["per task"].task, c.task);
        EXPECT_EQ(fired["status"].text, c.status);
    }
}

TEST(RuleEngine, OperatorsCompareTaskValuesWithinOneBillionth) {
    const struct {
        int op;
        double value;
        bool fires;
    } cases[] = {
        {1, 100, true},     {1, 100 + 5e-10, true}, {1, 100 + 2e-9, false},
        {2, 100.001, true}, {2, 100, false},        {3, 99.999, true},
        {3, 100, false},    {4, 100 + 2e-9, true},  {4, 100 + 5e-10, false},
        {0, 100, false},    {5, 100, false},        {9, 100, false},
    };
    // Op 1 holds while the values differ by no more than about 1e-9, and op 4 holds only beyond
    // that. Ops 2 and 3 are strict greater and less. Ops 0, 5 and 9 never fire on a task value.
    for (const auto& c : cases) {
        Pass pass;
        pass.tasks = {Task("a", "t")};
        pass.tasks[0].elapsed = c.value;
        EXPECT_EQ(pass.Fires(Rule({{TwRuleElapsed, c.op, 100, 0}})), c.fires)
            << c.op << " " << c.value;
    }
}

TEST(RuleEngine, EveryRowMustHoldAndTheFirstTaskInWorldOrderFires) {
    Pass pass;
    pass.tasks = {Task("a", "slow"), Task("b", "both"), Task("c", "both too")};
    pass.tasks[0].elapsed = 7200;  // CPU 0: fails the second row
    pass.tasks[1].elapsed = 7200;
    pass.tasks[1].cpu_pct = 50;
    pass.tasks[2].elapsed = 7200;
    pass.tasks[2].cpu_pct = 50;
    // Row 1 has type 0 and is skipped, so rows 0 and 2 must both hold on the same task. Task b is
    // the first of the two that qualify, and the rule gives one action per pass.
    pass.engine.rules = {Rule({{TwRuleElapsed, 2, 3600, 0}, {}, {TwRuleCpuPercent, 2, 10, 0}}, 9)};
    pass.engine.rules[0].snooze = 10;
    const std::vector<TwRuleAction> actions = pass.Run(kMonday9);
    ASSERT_EQ(actions.size(), 1u);
    const TwRuleAction& action = actions[0];
    EXPECT_EQ(action.name, "r");
    EXPECT_EQ(action.computer, "b");
    EXPECT_EQ(action.task, "both");
    EXPECT_EQ(action.project, "https://p.example/");
    EXPECT_EQ(action.event, 9);
    EXPECT_EQ(action.snooze, 10);
    EXPECT_EQ(action.show, 2);
    // The text is the task name and computer, then the rule's summary.
    EXPECT_EQ(action.text,
              "both on b: Elapsed Time > 01:00:00 and CPU % > 10.00 % -> Suspend task");
    // The rest is the snooze in minutes: 10 * 60 = 600 seconds after this pass.
    EXPECT_EQ(pass.engine.rules[0].rearm_at, kMonday9 + 600);

    // Resting: nothing more until the delay has passed.
    EXPECT_TRUE(pass.Run(kMonday9 + 599).empty());
    // At exactly rearm_at the rule takes part again.
    EXPECT_EQ(pass.Run(kMonday9 + 600).size(), 1u);
}

TEST(RuleEngine, RulesThatDoNotTakePartYieldNothingAndKeepTheirRest) {
    Pass pass;
    pass.tasks = {Task("a", "t")};
    TwRule off = Rule({{TwRuleElapsed, 4, 1, 0}});
    off.enabled = false;
    off.rearm_at = 5;
    TwRule no_event = Rule({{TwRuleElapsed, 4, 1, 0}}, 0);
    no_event.rearm_at = 6;
    TwRule resting = Rule({{TwRuleElapsed, 4, 1, 0}});
    resting.rearm_at = kMonday9 + 1;
    const TwRule empty_rows = Rule({});
    TwRule temperature = Rule({{TwRuleElapsed, 4, 1, 0}, {TwRuleTemperature, 4, 1, 0}});
    // Disabled, event 0, resting until one second after now, no rows, and a temperature row no
    // task satisfies: none of them fires. The checked rules keep the rearm_at they had.
    pass.engine.rules = {off, no_event, resting, empty_rows, temperature};
    EXPECT_TRUE(pass.Run(kMonday9).empty());
    EXPECT_EQ(pass.engine.rules[0].rearm_at, 5);
    EXPECT_EQ(pass.engine.rules[1].rearm_at, 6);
    EXPECT_EQ(pass.engine.rules[2].rearm_at, kMonday9 + 1);
    EXPECT_EQ(pass.engine.rules[3].rearm_at, 0);
}

TEST(RuleEngine, ConnectionRowFiresPerComputerWhateverTheTasks) {
    Pass pass;
    pass.tasks = {Task("box1", "long")};
    pass.tasks[0].elapsed = 99999;
    // box1 and box2 match the filter box and are connected. The computer other does not match the
    // filter.
    pass.connected = {{"box1", true}, {"box2", true}, {"other", false}};
    TwRule rule = Rule({{TwRuleElapsed, 2, 3600, 0}, {TwRuleConnection, 4, 0, 0}});
    rule.computer = "box";
    EXPECT_FALSE(pass.Fires(rule));  // the long task alone does not fire it

    pass.connected["box2"] = false;
    pass.connected["box0"] = false;
    pass.engine.rules = {rule};
    // With box0 and box2 now not connected, the first in name order, box0, is reported, with no
    // task.
    const std::vector<TwRuleAction> actions = pass.Run(kMonday9);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].computer, "box0");  // name order
    EXPECT_EQ(actions[0].task, "");
    EXPECT_EQ(actions[0].text, "Connection: box0 not connected");
}

TEST(RuleEngine, LostConnectionNeedsAnEarlierConnection) {
    Pass pass;
    pass.connected = {{"a", false}};
    const TwRule not_connected = Rule({{TwRuleConnection, 4, 0, 0}});
    const TwRule lost = Rule({{TwRuleConnection, 5, 0, 0}});
    // Op 4 fires for a computer that is not connected now. Op 5 also needs that computer to have
    // been connected before. Ops 0 to 3 never fire on a connection row.
    EXPECT_TRUE(pass.Fires(not_connected));
    EXPECT_FALSE(pass.Fires(lost));
    pass.ever_connected = {{"a", true}};
    EXPECT_TRUE(pass.Fires(lost));
    for (int op : {0, 1, 2, 3}) {
        EXPECT_FALSE(pass.Fires(Rule({{TwRuleConnection, op, 0, 0}}))) << op;
    }
}

TEST(RuleEngine, WallClockWindows) {
    using W = std::vector<TwRuleInterval>;
    const int monday9 = 86400 + 9 * 3600;
    const struct {
        const char* what;
        W windows;
        bool fires;
    } cases[] = {
        {"no windows", {}, false},
        {"inside", {{monday9, monday9 + 1}}, true},
        {"ends before", {{0, monday9}}, false},
        {"inside but excluded", {{0, kWeekSeconds}, {monday9, monday9 + 60, true}}, false},
        {"only exclude windows, outside", {{0, 3600, true}, {7200, 9000, true}}, true},
        {"only exclude windows, inside", {{monday9 - 10, monday9 + 10, true}}, false},
        {"wraps, inside after the start", {{monday9, 3600}}, true},
        {"wraps, inside before the end", {{6 * 86400, monday9 + 1}}, true},
        {"wraps, outside", {{monday9 + 1, monday9}}, false},
        {"start equals end", {{500, 500}}, true},
    };
    // Windows are half-open, including the start and excluding the end. An exclusion holding now
    // wins over any include window. With only exclusions, any time outside them holds. A window
    // ending before its start wraps past the end of the week. One whose start equals its end holds
    // at any time.
    for (const auto& c : cases) {
        Pass pass;
        TwRule rule = Rule({{TwRuleWallClock, 0, 0, 0}});
        rule.intervals = c.windows;
        EXPECT_EQ(pass.Fires(rule), c.fires) << c.what;
    }
}

TEST(RuleEngine, WallClockActionIsForTheFilterText) {
    Pass pass;
    pass.projects = {Project("epyc1", "Rosetta", "https://r1/"),
                     Project("epyc", "Rosetta", "https://r2/")};
    // There are no tasks, and the window {0, 0} holds at any time, so the rule fires on the time
    // alone.
    TwRule rule = Rule({{TwRuleWallClock, 0, 0, 0}}, 3);
    rule.intervals = {{0, 0}};
    rule.computer = "epyc";
    rule.project = "Rosetta";
    pass.engine.rules = {rule};
    std::vector<TwRuleAction> actions = pass.Run(kMonday9);
    ASSERT_EQ(actions.size(), 1u);
    // The action's computer is the filter text itself. Its URL comes from the project row whose
    // computer equals that text, even though epyc1 also contains it and comes first.
    EXPECT_EQ(actions[0].computer, "epyc");
    EXPECT_EQ(actions[0].text, "Wall-clock interval");
    EXPECT_EQ(actions[0].project, "https://r2/");  // the exact computer's project

    // rearm_at is cleared before each rerun, since the firing just before set a rest.
    pass.engine.rules[0].computer = "";
    pass.engine.rules[0].rearm_at = 0;
    actions = pass.Run(kMonday9);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].computer, "");
    EXPECT_EQ(actions[0].project, "https://r1/");  // any computer's

    pass.engine.rules[0].project = "Unknown";
    pass.engine.rules[0].rearm_at = 0;
    // No project row is named Unknown, so the URL is empty.
    EXPECT_EQ(pass.Run(kMonday9).at(0).project, "");
}

TEST(RuleEngine, StatusCountsMatchingTasksInOneStatePerComputer) {
    Pass pass;
    for (int i = 0; i < 4; ++i) {
        pass.tasks.push_back(Task("b", wxString::Format("b%d", i)));
        pass.tasks.back().status_category = TwCategoryRunning;
    }
    for (int i = 0; i < 3; ++i) {
        pass.tasks.push_back(Task("a", wxString::Format("a%d", i)));
        pass.tasks.back().status_category = TwCategoryRunning;
    }
    pass.tasks.push_back(Task("c", "other state"));
    const struct {
        int op;
        double state;
        double count;
        const char* text;  // null: no firing
    } cases[] = {
        {0, 2, 3, "Status 2 count 4 on b"},
        {2, 2, 3, "Status 2 count 4 on b"},
        {1, 2, 3, "Status 2 count 3 on a"},
        {3, 2.9, 4, "Status 2 count 3 on a"},
        {4, 2, 3, "Status 2 count 4 on b"},
        {3, 2, 1, nullptr},
        {5, 2, 3, nullptr},
        {3, 8, 1, nullptr},  // a count of 0 is never compared
        {1, 6, 1, "Status 6 count 1 on c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        pass.engine.rules = {Rule({{TwRuleStatus, c.op, c.state, c.count}})};
        const std::vector<TwRuleAction> actions = pass.Run(kMonday9);
        if (c.text == nullptr) {
            EXPECT_TRUE(actions.empty());
        } else {
            ASSERT_EQ(actions.size(), 1u);
            EXPECT_EQ(actions[0].text, c.text);
            EXPECT_EQ(actions[0].task, "");
        }
    }
}

TEST(RuleEngine, TimeLeftProjectSumsPerComputerAndShowsTheRuleValue) {
    Pass pass;
    // time_left is summed per computer over the tasks that pass the filters. b's Rosetta tasks
    // give 6000 and a's give 9000, while b's Other task is outside the project filter.
    pass.tasks = {Task("b", "b1", "Rosetta"), Task("b", "b2", "Rosetta"), Task("b", "b3", "Other"),
                  Task("a", "a1", "Rosetta")};
    pass.tasks[0].time_left = 3000;
    pass.tasks[1].time_left = 3000;
    pass.tasks[2].time_left = 100000;
    pass.tasks[3].time_left = 9000;
    pass.projects = {Project("a", "Rosetta", "https://ra/"),
                     Project("b", "Rosetta", "https://rb/")};
    TwRule rule = Rule({{TwRuleTimeLeftProject, 3, 7200, 0}});
    rule.project = "Rosetta";
    pass.engine.rules = {rule};
    std::vector<TwRuleAction> actions = pass.Run(kMonday9);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].computer, "b");  // a's 9000 is not below
    // The text shows the rule's 7200 as 02:00:00, not the sum.
    EXPECT_EQ(actions[0].text, "Time Left Project < 02:00:00 on b");
    EXPECT_EQ(actions[0].project, "https://rb/");

    pass.engine.rules[0].conditions[0].op = 2;
    pass.engine.rules[0].rearm_at = 0;
    actions = pass.Run(kMonday9);
    ASSERT_EQ(actions.size(), 1u);
    // With op 2, a fires, because its 9000 is above 7200 and b's 6000 is not.
    EXPECT_EQ(actions[0].computer, "a");
    EXPECT_EQ(actions[0].text, "Time Left Project > 02:00:00 on a");

    // Computers without a matching task are not compared.
    pass.engine.rules[0].project = "None";
    pass.engine.rules[0].rearm_at = 0;
    pass.engine.rules[0].conditions[0].op = 3;
    // No task has project None, so no computer has a sum, not even a 0 to compare below 7200.
    EXPECT_TRUE(pass.Run(kMonday9).empty());
}

TEST(RuleEngine, ProgressPerMinuteNeedsAPassAtLeastThirtySecondsBefore) {
    Pass pass;
    pass.tasks = {Task("a", "t")};
    pass.tasks[0].progress_pct = 50;
    const TwRule rule = Rule({{TwRuleProgressRate, 1, 2, 0}});
    pass.engine.rules = {rule};
    EXPECT_TRUE(pass.Run(kMonday9).empty());  // first pass: no sample yet
    // The first pass stores one sample per task, keyed by computer, the 0x1F separator and name,
    // and holding the pass time and progress.
    ASSERT_EQ(pass.engine.samples.size(), 1u);
    EXPECT_EQ(pass.engine.samples.begin()->first, wxString("a") + wxUniChar(0x1F) + "t");
    EXPECT_EQ(pass.engine.samples.begin()->second, std::make_pair(kMonday9, 50.0));

    pass.tasks[0].progress_pct = 52;
    // No rate is taken 29 s after the stored sample, but this pass still replaces the sample with
    // (now + 29, 52). At now + 89, 60 s later, the rate is (54 - 52) per minute = 2, which equals
    // the rule value.
    EXPECT_TRUE(pass.Run(kMonday9 + 29).empty());  // too soon after the last pass
    pass.tasks[0].progress_pct = 54;
    EXPECT_EQ(pass.Run(kMonday9 + 89).size(), 1u);  // from the pass 60 s before
}

TEST(RuleEngine, ProgressPerMinuteOverOneMinute) {
    Pass pass;
    pass.tasks = {Task("a", "t")};
    pass.tasks[0].progress_pct = 50;
    pass.engine.rules = {Rule({{TwRuleProgressRate, 1, 2, 0}})};
    pass.Run(kMonday9);
    pass.tasks[0].progress_pct = 52;
    // 50 to 52 over 60 s is 2 per minute, which equals the rule value.
    EXPECT_EQ(pass.Run(kMonday9 + 60).size(), 1u);
}

TEST(RuleEngine, DeadlineCountsFromNowAndIsZeroWithoutOne) {
    const struct {
        double deadline;
        int op;
        double val;
        bool fires;
    } cases[] = {
        {kMonday9 + 3600, 1, 3600, true},
        {kMonday9 - 60, 1, -60, true},
        {kMonday9 - 60, 3, 0, true},
        {0, 1, 0, true},
        {0, 3, 0, false},
    };
    for (const auto& c : cases) {
        Pass pass;
        pass.tasks = {Task("a", "t")};
        // The value is deadline minus now: kMonday9 + 3600 gives 3600, and kMonday9 - 60 gives
        // -60. A deadline of 0 gives 0, so = 0 holds and < 0 does not.
        pass.tasks[0].deadline = c.deadline;
        EXPECT_EQ(pass.Fires(Rule({{TwRuleDeadline, c.op, c.val, 0}})), c.fires)
            << c.deadline << " " << c.op;
    }
}

TEST(RuleEngine, OtherPerTaskValues) {
    Pass pass;
    pass.tasks = {Task("a", "t")};
    TwTaskRow& task = pass.tasks[0];
    task.progress_pct = 40;
    task.time_left = 100;
    task.cpus = 0.5;
    EXPECT_TRUE(pass.Fires(Rule({{TwRuleProgress, 1, 40, 0}})));
    EXPECT_TRUE(pass.Fires(Rule({{TwRuleTimeLeft, 1, 100, 0}})));
    // The use row compares the task's cpus.
    EXPECT_TRUE(pass.Fires(Rule({{TwRuleUse, 1, 0.5, 0}})));
    // An unknown type compares as 0, so = 0 holds and > 0 does not. A temperature row fails even <
    // 1000, so it is not read as 0 on a task.
    EXPECT_TRUE(pass.Fires(Rule({{42, 1, 0, 0}})));  // outside the vocabulary: 0
    EXPECT_FALSE(pass.Fires(Rule({{-1, 2, 0, 0}})));
    EXPECT_FALSE(pass.Fires(Rule({{TwRuleTemperature, 3, 1000, 0}})));
}

TEST(RuleEngine, RestAfterFiring) {
    const struct {
        TwRuleCondition first;
        TwRuleCondition second;
        int snooze;
        double rest;
    } cases[] = {
        {{TwRuleWallClock, 0, 0, 0}, {}, 30, 60},
        {{TwRuleElapsed, 4, 1, 0}, {}, 0, 300},
        {{TwRuleElapsed, 4, 1, 0}, {}, -5, 300},
        {{TwRuleElapsed, 4, 1, 0}, {}, 30, 1800},
        {{TwRuleConnection, 4, 0, 0}, {TwRuleWallClock, 0, 0, 0}, 30, 1800},
        {{TwRuleElapsed, 4, 1, 0}, {}, 2147483647, 2147483647 * 60.0},  // no overflow
    };
    // The rest is usually the snooze times 60. A snooze of 0 or below gives 300 s. A rule whose
    // only row is wall-clock rests 60 s here, with a snooze of 30. A rule that also has a
    // connection row takes the snooze. The largest int snooze is multiplied without overflow.
    for (const auto& c : cases) {
        Pass pass;
        pass.tasks = {Task("a", "t")};
        pass.connected = {{"a", true}};
        TwRule rule = Rule({c.first, c.second});
        rule.intervals = {{0, 0}};
        rule.snooze = c.snooze;
        pass.engine.rules = {rule};
        ASSERT_EQ(pass.Run(kMonday9).size(), 1u) << c.rest;
        EXPECT_EQ(pass.engine.rules[0].rearm_at, kMonday9 + c.rest);
    }
}

TEST(RuleEngine, AConditionThatKeepsHoldingFiresOncePerRest) {
    Pass pass;
    pass.tasks = {Task("a", "t")};
    TwRule rule = Rule({{TwRuleElapsed, 4, 1, 0}});
    rule.snooze = 5;
    pass.engine.rules = {rule};
    int fired = 0;
    // Snooze 5 rests 300 s, so of the passes at 0 to 570 s, those at 0 and at 300 fire.
    for (int i = 0; i < 20; ++i) {  // ten minutes of passes 30 s apart
        fired += int(pass.Run(kMonday9 + 30 * i).size());
    }
    EXPECT_EQ(fired, 2);
}

TEST(RuleEngine, SamplesFollowTheTasksOfTheLastPass) {
    Pass pass;
    // Both rows of t1 share the computer-and-name key, so the later row's 30 replaces 10. t2 is
    // sampled with 0 progress.
    pass.tasks = {Task("a", "t1"), Task("a", "t2"), Task("a", "t1")};
    pass.tasks[0].progress_pct = 10;
    pass.tasks[2].progress_pct = 30;  // a later row of the same task wins
    pass.Run(100);
    const wxString sep(wxUniChar(0x1F));
    EXPECT_EQ(pass.engine.samples,
              (std::map<wxString, std::pair<double, double>>{{"a" + sep + "t1", {100, 30}},
                                                             {"a" + sep + "t2", {100, 0}}}));

    // The next pass keeps samples only for the tasks listed now, so a/t2 drops out and b/t3 comes
    // in.
    pass.tasks = {Task("b", "t3"), Task("a", "t1")};
    pass.tasks[1].progress_pct = 40;
    pass.Run(130);
    EXPECT_EQ(pass.engine.samples,
              (std::map<wxString, std::pair<double, double>>{{"a" + sep + "t1", {130, 40}},
                                                             {"b" + sep + "t3", {130, 0}}}));

    // Without a task list nothing happens at all.
    pass.engine.rules = {Rule({{TwRuleWallClock, 0, 0, 0}})};
    pass.engine.rules[0].intervals = {{0, 0}};
    // A World with no task list set: Evaluate returns nothing. Samples and rearm_at stay as they
    // were, though the wall-clock rule would otherwise fire.
    TwRuleEngine::World world;
    world.now = 200;
    EXPECT_TRUE(pass.engine.Evaluate(world).empty());
    EXPECT_EQ(pass.engine.samples.size(), 2u);
    EXPECT_EQ(pass.engine.samples.begin()->second.first, 130);
    EXPECT_EQ(pass.engine.rules[0].rearm_at, 0);

    // An empty but present task list does run the pass, and it empties the samples.
    pass.tasks.clear();
    pass.Run(300);
    EXPECT_TRUE(pass.engine.samples.empty());
}

}  // namespace
