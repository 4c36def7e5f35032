/*
 * Evaluates the rule list over one pass's task, project and connection rows, and keeps each task's
 * progress sample from one pass to the next. Evaluate builds one TaskIndex that numbers the
 * distinct computer, project and application texts and finds each task's sample from the previous
 * pass. Each rule that takes part then gets a RuleTurn, whose RuleFilter decides the rule's three
 * filters once per distinct text. A RuleTurn tries its per-computer and clock rows first;
 * otherwise it looks for one task that every per-task row holds for. ReplaceSamples runs only
 * after every rule, because the index holds iterators into the samples that the Progress / min
 * rows read.
 */
#include "rules/tw_ruleengine.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

namespace {

// Joins the computer name and the task name into one sample key.
constexpr wchar_t kKeySeparator = 0x1F;
// Tolerance of the "=" and "<>" operators: 10.0000000001 counts as equal to 10.
constexpr double kEqualWithin = 1e-9;
// A Progress / min value needs a previous sample at least this many seconds old; a shorter gap
// gives no value, so the row does not hold.
constexpr double kProgressRateMinSeconds = 30;

using Sample = std::pair<double, double>;  // (time, progress percent)
using Samples = std::map<wxString, Sample>;

bool Contains(const wxString& text, const wxString& part) {
    return text.find(part) != wxString::npos;
}

// The computer filter is a case-sensitive substring: "lab" matches both "lab-02" and "mylab".
bool ComputerMatches(const TwRule& rule, const wxString& computer) {
    return rule.computer.empty() || Contains(computer, rule.computer);
}

bool ProjectMatches(const TwRule& rule, const wxString& project) {
    return rule.project.empty() || project == rule.project;
}

// With app_partial the filter need only appear inside the application text; otherwise the two
// texts must be equal.
bool ApplicationMatches(const TwRule& rule, const wxString& application) {
    if (rule.application.empty()) {
        return true;
    }
    return rule.app_partial ? Contains(application, rule.application)
                            : application == rule.application;
}

// Seconds since Sunday 00:00 local time, as TwRuleInterval counts them: Monday 01:00:05 gives
// 86400 + 3600 + 5 = 90005. The time first goes through TwSaturatedInt64, so NaN becomes 0.
int WeekSecond(double now) {
    const time_t t = static_cast<time_t>(TwSaturatedInt64(now));
    tm local{};
    localtime_r(&t, &local);
    return local.tm_wday * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// With start < end the window is [start, end). Otherwise it wraps: start 601200 and end 3600 cover
// Saturday 23:00 to Sunday 01:00. With start == end the test below is true for every t, so the
// window is the whole week.
bool Covers(const TwRuleInterval& window, int t) {
    if (window.start < window.end) {
        return window.start <= t && t < window.end;
    }
    return t >= window.start || t < window.end;  // wraps past the end of the week
}

// Outside every exclude window, and inside an include window or with only
// exclude windows.
bool WallClockHolds(const std::vector<TwRuleInterval>& windows, int t) {
    // A wall-clock row without windows never holds.
    if (windows.empty()) {
        return false;
    }
    bool included = false;
    bool all_exclude = true;
    for (const TwRuleInterval& window : windows) {
        // A covering exclude window vetoes at once, even if include windows also cover t.
        if (Covers(window, t)) {
            if (window.exclude) {
                return false;
            }
            included = true;
        }
        all_exclude = all_exclude && window.exclude;
    }
    // With only exclude windows, lying outside all of them is enough; with any include window, t
    // must lie inside one. Example: a single include window Monday 09:00-17:00 and t at Monday
    // 08:00 give false.
    return included || all_exclude;
}

// The operators of task values and Time Left Project sums.
bool Compare(int op, double value, double limit) {
    // Operators by number as in kOpNames: 1 "=", 2 ">", 3 "<", 4 "<>". Operator 0, operator 5 and
    // any other number never hold.
    switch (op) {
        case 1:
            return std::fabs(value - limit) < kEqualWithin;
        case 2:
            return value > limit;
        case 3:
            return value < limit;
        case 4:
            return std::fabs(value - limit) >= kEqualWithin;
        default:
            return false;
    }
}

// The operators of Status counts: operator 0 also means "more than".
bool CompareCount(int op, int count, int threshold) {
    // Counts are whole numbers, so equality here is exact; operator 5 never holds.
    switch (op) {
        case 0:
        case 2:
            return count > threshold;
        case 1:
            return count == threshold;
        case 3:
            return count < threshold;
        case 4:
            return count != threshold;
        default:
            return false;
    }
}

// Types decided per computer or by the clock, never per task.
bool IsSpecial(int type) {
    return type == TwRuleConnection || type == TwRuleWallClock || type == TwRuleStatus ||
           type == TwRuleTimeLeftProject;
}

// Types without a per-task value: such a row never holds for a task.
bool NeverHoldsForTask(int type) {
    // Temperature is neither special nor per task, so a rule with a Temperature row can fire only
    // through one of its special rows.
    return IsSpecial(type) || type == TwRuleTemperature;
}

// What one pass knows of its tasks: each task's computer, project and
// application as indexes into lists of the distinct texts, so a rule
// decides its filters once per text; and each task's sample of the
// previous pass, looked up once.
class TaskIndex {
  public:
    // `none` is the end of the previous samples and marks a task without a sample; PreviousSample
    // and ReplaceSamples test against it.
    TaskIndex(const std::vector<TwTaskRow>& tasks, Samples& previous) : none(previous.end()) {
        const size_t n = tasks.size();
        computer_of.resize(n);
        project_of.resize(n);
        application_of.resize(n);
        sample_of.resize(n, none);
        Interner computer_ids(computers), project_ids(projects), application_ids(applications);
        wxString key;
        for (size_t i = 0; i < n; ++i) {
            const TwTaskRow& task = tasks[i];
            computer_of[i] = computer_ids.Id(task.computer);
            project_of[i] = project_ids.Id(task.project);
            application_of[i] = application_ids.Id(task.application);
            SampleKey(task, key);
            // Lookup only: nothing is erased from the samples before ReplaceSamples uses these
            // iterators.
            sample_of[i] = previous.find(key);
        }
        // Computer ids sorted by name, so Status and Time Left Project report the first qualifying
        // computer by name, not the first one to appear among the rows.
        computers_by_name.resize(computers.size());
        for (size_t c = 0; c < computers.size(); ++c) {
            computers_by_name[c] = int(c);
        }
        std::sort(computers_by_name.begin(), computers_by_name.end(),
                  [&](int a, int b) { return *computers[a] < *computers[b]; });
    }

    // Writes into the caller's buffer so that one string is reused. The same key form serves both
    // the lookup here and the new entries made in ReplaceSamples.
    static void SampleKey(const TwTaskRow& task, wxString& key) {
        key = task.computer;
        key += kKeySeparator;
        key += task.name;
    }

    std::vector<const wxString*> computers, projects, applications;  // distinct texts
    std::vector<int> computers_by_name;
    // For each task, the id of its computer, project and application text, which indexes the lists
    // above.
    std::vector<int> computer_of, project_of, application_of;
    // Into the previous pass's samples, which stay as they are until the
    // rules have been evaluated; `none` where a task has no sample.
    std::vector<Samples::iterator> sample_of;
    Samples::iterator none;

    // The task's sample from the previous pass, or null for a task that had none.
    const Sample* PreviousSample(size_t task) const {
        return sample_of[task] != none ? &sample_of[task]->second : nullptr;
    }

  private:
    // Numbers distinct texts in order of appearance. Rows come grouped by
    // computer and often by project, so the previous text is tried first.
    class Interner {
      public:
        explicit Interner(std::vector<const wxString*>& texts) : texts_(texts) {}
        // Ids are dense and follow first appearance: computers A, A, B, A get 0, 0, 1, 0. The
        // previous id is checked before the map, which saves a map search on each run of one text.
        int Id(const wxString& text) {
            if (last_ >= 0 && *texts_[last_] == text) {
                return last_;
            }
            auto [found, added] = ids_.try_emplace(text, int(texts_.size()));
            if (added) {
                texts_.push_back(&text);  // the row outlives the pass
            }
            return last_ = found->second;
        }

      private:
        std::vector<const wxString*>& texts_;
        std::map<wxString, int> ids_;
        int last_ = -1;
    };
};

// One rule's filters, decided once per distinct text of the pass.
class RuleFilter {
  public:
    // One flag per distinct text, so Matches costs three vector lookups per task instead of string
    // comparisons.
    RuleFilter(const TwRule& rule, const TaskIndex& index) : index_(index) {
        for (const wxString* text : index.computers) {
            computer_ok_.push_back(ComputerMatches(rule, *text));
        }
        for (const wxString* text : index.projects) {
            project_ok_.push_back(ProjectMatches(rule, *text));
        }
        for (const wxString* text : index.applications) {
            application_ok_.push_back(ApplicationMatches(rule, *text));
        }
    }

    bool Matches(size_t task) const {
        return computer_ok_[index_.computer_of[task]] && project_ok_[index_.project_of[task]] &&
               application_ok_[index_.application_of[task]];
    }

  private:
    const TaskIndex& index_;
    // Indexed by the ids of the TaskIndex the filter was built from; the flags are only meaningful
    // with that index.
    std::vector<char> computer_ok_, project_ok_, application_ok_;
};

// The value a per-task row compares; none when the row cannot hold.
std::optional<double> TaskValue(int type, const TwTaskRow& task, const Sample* previous,
                                double now) {
    switch (type) {
        case TwRuleElapsed:
            return task.elapsed;
        case TwRuleCpuPercent:
            return task.cpu_pct;
        case TwRuleProgress:
            return task.progress_pct;
        case TwRuleProgressRate: {
            // A task without a previous sample, such as one first seen this pass, has no rate.
            if (previous == nullptr) {
                return std::nullopt;
            }
            const double seconds = now - previous->first;
            if (seconds < kProgressRateMinSeconds) {
                return std::nullopt;
            }
            // Percent per minute since the previous pass: previous (1000, 40), now 1120 and
            // progress 46 give (46 - 40) / (120 / 60) = 3.
            return (task.progress_pct - previous->second) / (seconds / 60);
        }
        case TwRuleTimeLeft:
            return task.time_left;
        case TwRuleUse:
            return task.cpus;
        case TwRuleDeadline:
            // Seconds until the deadline, negative once it has passed; a deadline of 0 or less
            // gives 0.
            return task.deadline > 0 ? task.deadline - now : 0;
        default:
            // Types of the vocabulary without a per-task value, and the empty type 0, give no
            // value.
            if (type >= 0 && type < kRuleTypeCount) {
                return std::nullopt;
            }
            return 0.0;  // a type from outside the vocabulary compares 0
    }
}

// One rule's turn in a pass.
class RuleTurn {
  public:
    RuleTurn(const TwRule& rule, const TwRuleEngine::World& world, const TaskIndex& index,
             int week_second)
        : rule_(rule),
          world_(world),
          tasks_(*world.tasks),
          index_(index),
          filter_(rule, index),
          week_second_(week_second) {}

    // Fills the action's computer, project, task and text when the rule fires.
    bool Fires(TwRuleAction& action) const {
        // Special rows are tried in row order, and the first that fires decides. If none fires,
        // TaskFires returns false for any rule that has a special row. In such a rule the special
        // rows therefore act as alternatives, and its per-task rows are never used.
        for (const TwRuleCondition& row : rule_.conditions) {
            if (IsSpecial(row.type) && SpecialFires(row, action)) {
                return true;
            }
        }
        return TaskFires(action);
    }

  private:
    bool SpecialFires(const TwRuleCondition& row, TwRuleAction& action) const {
        switch (row.type) {
            case TwRuleConnection:
                return ConnectionFires(row, action);
            case TwRuleWallClock:
                // A wall-clock row reads the rule's windows, not its own values. action.computer
                // keeps the rule's computer filter, which Evaluate set.
                if (!WallClockHolds(rule_.intervals, week_second_)) {
                    return false;
                }
                action.text = "Wall-clock interval";
                return true;
            case TwRuleStatus:
                return StatusFires(row, action);
            case TwRuleTimeLeftProject:
                return TimeLeftProjectFires(row, action);
        }
        return false;
    }

    bool ConnectionFires(const TwRuleCondition& row, TwRuleAction& action) const {
        // Only "<>" (4) and "=<>" (5) can fire. Operator 4 fires for any matching computer that is
        // not connected now; operator 5 only for one that has also been connected at some pass.
        if (row.op != 4 && row.op != 5) {
            return false;
        }
        // The map is in key order, so the first qualifying computer by name is reported.
        for (const auto& [computer, connected] : world_.connected) {
            if (connected || !ComputerMatches(rule_, computer)) {
                continue;
            }
            if (row.op == 5) {
                const auto seen = world_.ever_connected.find(computer);
                if (seen == world_.ever_connected.end() || !seen->second) {
                    continue;
                }
            }
            action.computer = computer;
            action.text = "Connection: " + computer + " not connected";
            return true;
        }
        return false;
    }

    bool StatusFires(const TwRuleCondition& row, TwRuleAction& action) const {
        // val holds the status category and val2 the count threshold; both saturate into int.
        const int state = TwSaturatedInt(row.val);
        const int threshold = TwSaturatedInt(row.val2);
        std::vector<int> count(index_.computers.size(), 0);
        for (size_t i = 0; i < tasks_.size(); ++i) {
            if (tasks_[i].status_category == state && filter_.Matches(i)) {
                ++count[index_.computer_of[i]];
            }
        }
        for (int c : index_.computers_by_name) {
            // A computer with no task in the category is skipped even for "<". With threshold 2, a
            // computer with one such task fires, but one with none does not.
            if (count[c] > 0 && CompareCount(row.op, count[c], threshold)) {
                const wxString& computer = *index_.computers[c];
                action.computer = computer;
                action.text =
                    wxString::Format("Status %d count %d on %s", state, count[c], computer);
                return true;
            }
        }
        return false;
    }

    bool TimeLeftProjectFires(const TwRuleCondition& row, TwRuleAction& action) const {
        // Per computer: the sum of time_left over the tasks that pass the rule's filters, plus a
        // flag for whether there was any such task, so that a computer without tasks is not
        // compared as 0.
        std::vector<double> sum(index_.computers.size(), 0);
        std::vector<char> has(index_.computers.size(), 0);
        for (size_t i = 0; i < tasks_.size(); ++i) {
            if (filter_.Matches(i)) {
                sum[index_.computer_of[i]] += tasks_[i].time_left;
                has[index_.computer_of[i]] = 1;
            }
        }
        for (int c : index_.computers_by_name) {
            // Example: tasks with 3600 and 1800 seconds left on one computer and "> 5000" give
            // 5400 > 5000, which fires.
            if (has[c] && Compare(row.op, sum[c], row.val)) {
                const wxString& computer = *index_.computers[c];
                action.computer = computer;
                action.text =
                    wxString::Format("Time Left Project %s %s on %s", TwRuleOpName(row.op),
                                     TwFormatRuleValue(TwRuleValueTime, row.val, 0), computer);
                return true;
            }
        }
        return false;
    }

    // Every row with a type holds for one task, the first in World order.
    bool TaskFires(TwRuleAction& action) const {
        // The rule needs at least one row with a type, and no row whose type has no per-task
        // value.
        bool any_row = false;
        for (const TwRuleCondition& row : rule_.conditions) {
            if (NeverHoldsForTask(row.type)) {
                return false;
            }
            any_row = any_row || row.type != 0;
        }
        if (!any_row) {
            return false;
        }
        // The first task in World order that passes the filters and every row is reported; later
        // tasks are not examined.
        for (size_t i = 0; i < tasks_.size(); ++i) {
            if (filter_.Matches(i) && RowsHold(i)) {
                const TwTaskRow& task = tasks_[i];
                action.computer = task.computer;
                action.project = task.project_url;
                action.task = task.name;
                action.text = task.name + " on " + task.computer + ": " + TwRuleDescribe(rule_);
                return true;
            }
        }
        return false;
    }

    bool RowsHold(size_t i) const {
        for (const TwRuleCondition& row : rule_.conditions) {
            if (row.type == 0) {
                continue;
            }
            const std::optional<double> value =
                TaskValue(row.type, tasks_[i], index_.PreviousSample(i), world_.now);
            // Rows are joined by "and". A row without a value, such as Progress / min before a
            // task's first sample, fails the task.
            if (!value || !Compare(row.op, *value, row.val)) {
                return false;
            }
        }
        return true;
    }

    // References into the pass's data: a RuleTurn must not outlive the rule, the World or the
    // TaskIndex it was built with.
    const TwRule& rule_;
    const TwRuleEngine::World& world_;
    const std::vector<TwTaskRow>& tasks_;
    const TaskIndex& index_;
    RuleFilter filter_;
    int week_second_;
};

// The master URL of the rule's project on the action's computer (any
// computer when the action names none).
wxString ProjectUrl(const TwRule& rule, const wxString& computer,
                    const std::vector<TwProjectRow>* projects) {
    // Without project rows no URL can be found, and the action keeps an empty project.
    if (projects == nullptr) {
        return {};
    }
    for (const TwProjectRow& row : *projects) {
        // Takes the first row whose project equals the rule's project exactly and whose computer
        // equals the action's computer; an empty computer accepts any row.
        if (row.project == rule.project && (computer.empty() || row.computer == computer)) {
            return row.master_url;
        }
    }
    return {};
}

// How long a rule rests after firing, in seconds.
double RearmDelay(const TwRule& rule) {
    // Only the first condition row is checked: with a wall-clock first row the rule rests 60
    // seconds, whatever its snooze.
    if (rule.conditions[0].type == TwRuleWallClock) {
        return 60;
    }
    // A snooze under one minute rests 300 seconds; otherwise the rest is snooze minutes, so 60
    // gives 3600 seconds.
    if (rule.snooze < 1) {
        return 300;
    }
    return rule.snooze * 60.0;
}

bool TakesPart(const TwRule& rule, double now) {
    return rule.enabled && rule.event != 0 && rule.rearm_at <= now;
}

// Makes `samples` this pass's: every task's (now, progress), a later row of
// the same key winning; tasks gone since the last pass drop out. Entries
// of tasks still present are updated in place.
void ReplaceSamples(Samples& samples, const std::vector<TwTaskRow>& tasks, const TaskIndex& index,
                    double now) {
    std::vector<const Samples::value_type*> kept;
    kept.reserve(tasks.size());
    wxString key;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Sample sample{now, tasks[i].progress_pct};
        Samples::iterator entry;
        // A task that had a sample reuses the iterator the index found, which saves a second
        // search.
        if (index.sample_of[i] != index.none) {
            entry = index.sample_of[i];
        } else {
            TaskIndex::SampleKey(tasks[i], key);
            // A new key is inserted here. A later row with the same key then finds this entry and
            // overwrites its sample, so the later row wins.
            entry = samples.try_emplace(key).first;
        }
        entry->second = sample;
        kept.push_back(&*entry);
    }
    // Rows with the same key give the same pointer; sorting and unique leave each pointer once,
    // ready for binary_search.
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    // kept holds distinct entries of samples, so equal sizes mean every entry is kept and nothing
    // needs erasing.
    if (kept.size() == samples.size()) {
        return;
    }
    for (auto entry = samples.begin(); entry != samples.end();) {
        if (std::binary_search(kept.begin(), kept.end(), &*entry)) {
            ++entry;
        } else {
            entry = samples.erase(entry);
        }
    }
}

}  // namespace

// Uses the same three matchers that a pass caches in RuleFilter, so the result agrees with a pass
// for a task with these texts.
bool TwRuleEngine::MatchesFields(const TwRule& rule, const wxString& computer,
                                 const wxString& project, const wxString& application) const {
    return ComputerMatches(rule, computer) && ProjectMatches(rule, project) &&
           ApplicationMatches(rule, application);
}

std::vector<TwRuleAction> TwRuleEngine::Evaluate(const World& world) {
    std::vector<TwRuleAction> actions;
    // Without task rows no rule is evaluated, and the samples stay as they were.
    if (world.tasks == nullptr) {
        return actions;
    }
    const int week_second = WeekSecond(world.now);
    // Built once before the rules and shared by every RuleTurn.
    const TaskIndex index(*world.tasks, samples);
    // Taken by reference because a firing rule's rearm_at is written back.
    for (TwRule& rule : rules) {
        if (!TakesPart(rule, world.now)) {
            continue;
        }
        TwRuleAction action;
        action.name = rule.name;
        // The rule's computer filter is the default; Connection, Status, Time Left Project and
        // task firings replace it with the computer they found.
        action.computer = rule.computer;
        action.event = rule.event;
        action.program = rule.program;
        action.snooze = rule.snooze;
        action.show = rule.show;
        if (!RuleTurn(rule, world, index, week_second).Fires(action)) {
            continue;
        }
        // Only task firings fill the project. For other firings with a project filter, the master
        // URL is looked up by project name and computer.
        if (action.project.empty() && !rule.project.empty()) {
            action.project = ProjectUrl(rule, action.computer, world.projects);
        }
        actions.push_back(std::move(action));
        // The rest counts from now; a rule that did not fire keeps its rearm_at.
        rule.rearm_at = world.now + RearmDelay(rule);
    }
    // Runs after all rules, so every rule of the pass saw the previous pass's samples.
    ReplaceSamples(samples, *world.tasks, index, world.now);
    return actions;
}
