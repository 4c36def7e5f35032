#include "views/tw_taskmodel.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/tw_settings.h"
#include "views/tw_taskswap.h"

const wxString kTwMixed = "(mixed)";

namespace {

const wxUniChar kKeySeparator(0x1F);

std::wstring_view ViewOf(const wxString& text) {
    return std::wstring_view(text.wx_str(), text.length());
}

struct StringHash {
    std::size_t operator()(const wxString& text) const {
        return std::hash<std::wstring_view>()(ViewOf(text));
    }
};

using StringSet = std::unordered_set<wxString, StringHash>;

// The four "/Combine" settings: a field that is on is part of the group key.
struct Combine {
    bool computer;
    bool project;
    bool application;
    bool status;

    static Combine FromSettings() {
        return {gSettings.combine_computer, gSettings.combine_project,
                gSettings.combine_application, gSettings.combine_status};
    }
    bool Any() const { return computer || project || application || status; }
};

// "%08ld" of the position, without printf's cost for every task.
void AppendPosition(wxString& key, std::size_t position) {
    constexpr std::ptrdiff_t kWidth = 8;
    char digits[24];
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), position).ptr;
    key.append(static_cast<std::size_t>(std::max(kWidth - (end - digits), std::ptrdiff_t{0})), '0');
    for (const char* digit = digits; digit != end; ++digit) {
        key.append(1, *digit);
    }
}

// Writes a task's group key into `key`, whose buffer is reused from task to
// task. With every combine setting off each task is a group of its own,
// keyed by its position so the keys keep the list's order.
void BuildKey(wxString& key, const TwTaskRow& task, std::size_t position, const Combine& combine) {
    key.clear();
    if (!combine.Any()) {
        AppendPosition(key, position);
        return;
    }
    if (combine.computer) {
        key.append(task.computer);
    }
    key.append(kKeySeparator);
    if (combine.project) {
        key.append(task.project);
    }
    key.append(kKeySeparator);
    if (combine.application) {
        key.append(task.application);
    }
    key.append(kKeySeparator);
    if (combine.status) {
        key.append(task.status);
    }
}

// The first task's text of a field; "(mixed)" when the field is not part of
// the key and another task's text differs.
const wxString& DisplayText(const std::vector<TwTaskRow>& tasks, wxString TwTaskRow::*field,
                            bool inKey) {
    const wxString& first = tasks.front().*field;
    if (!inKey) {
        for (std::size_t i = 1; i < tasks.size(); ++i) {
            if (tasks[i].*field != first) {
                return kTwMixed;
            }
        }
    }
    return first;
}

double Average(const std::vector<TwTaskRow>& tasks, double TwTaskRow::*field) {
    double sum = 0;
    for (const TwTaskRow& task : tasks) {
        sum += task.*field;
    }
    return sum / static_cast<double>(tasks.size());
}

double EarliestDeadline(const std::vector<TwTaskRow>& tasks) {
    double earliest = 0;
    for (const TwTaskRow& task : tasks) {
        if (task.deadline > 0 && (earliest == 0 || task.deadline < earliest)) {
            earliest = task.deadline;
        }
    }
    return earliest;
}

// Swaps the tasks at `positions` into the group's rows; `tasks` receives
// the group's old rows in their place.
void TakeTasks(TwGroupNode& group, std::vector<TwTaskRow>& tasks,
               std::span<const std::uint32_t> positions) {
    if (group.rows.capacity() < positions.size()) {
        std::vector<TwTaskRow>(positions.size()).swap(group.rows);
    } else {
        group.rows.resize(positions.size());
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        TwSwapTasks(group.rows[i], tasks[positions[i]]);
    }
}

// The positions of each slot's tasks, slot after slot, each slot's in list
// order; slot k's run starts at offsets[k].
struct Members {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> positions;

    Members(const std::vector<std::uint32_t>& slotOf, std::size_t slots)
        : offsets(slots + 1, 0), positions(slotOf.size()) {
        for (const std::uint32_t slot : slotOf) {
            ++offsets[slot + 1];
        }
        for (std::size_t slot = 0; slot < slots; ++slot) {
            offsets[slot + 1] += offsets[slot];
        }
        std::vector<std::uint32_t> next(offsets.begin(), offsets.end() - 1);
        for (std::size_t i = 0; i < slotOf.size(); ++i) {
            positions[next[slotOf[i]]++] = static_cast<std::uint32_t>(i);
        }
    }
    std::span<const std::uint32_t> Of(std::size_t slot) const {
        return std::span(positions).subspan(offsets[slot], offsets[slot + 1] - offsets[slot]);
    }
};

void Summarise(TwGroupNode& group, const Combine& combine) {
    const std::vector<TwTaskRow>& tasks = group.rows;
    const TwTaskRow& first = tasks.front();
    group.computer = DisplayText(tasks, &TwTaskRow::computer, combine.computer);
    group.project = DisplayText(tasks, &TwTaskRow::project, combine.project);
    group.application = DisplayText(tasks, &TwTaskRow::application, combine.application);
    group.status = DisplayText(tasks, &TwTaskRow::status, combine.status);
    group.gpu = first.gpu;
    group.status_category = first.status_category;
    group.deadline_warning = std::any_of(
        tasks.begin(), tasks.end(), [](const TwTaskRow& task) { return task.deadline_warning; });
    group.cpu_pct = Average(tasks, &TwTaskRow::cpu_pct);
    group.elapsed = Average(tasks, &TwTaskRow::elapsed);
    group.cpu_time = Average(tasks, &TwTaskRow::cpu_time);
    group.time_left = Average(tasks, &TwTaskRow::time_left);
    group.progress_pct = Average(tasks, &TwTaskRow::progress_pct);
    group.cpus = Average(tasks, &TwTaskRow::cpus);
    group.deadline = EarliestDeadline(tasks);
}

}  // namespace

TwTaskModel::TwTaskModel() : wxDataViewVirtualListModel(0) {}

TwTaskModel::~TwTaskModel() = default;

TwTaskModel::RowsChange::RowsChange(TwTaskModel& model) : model(model) {
    if (model.changeDepth++ == 0 && model.onRowsChanging) {
        model.onRowsChanging();
    }
}

TwTaskModel::RowsChange::~RowsChange() {
    if (--model.changeDepth == 0 && model.onRowsChanged) {
        model.onRowsChanged();
    }
}

void TwTaskModel::Update(std::vector<TwTaskRow>&& tasks) {
    const RowsChange change(*this);
    const Combine combine = Combine::FromSettings();
    // The groups of this update ("slots") in the order their first task
    // comes, and each task's slot.
    std::vector<TwGroupNode*> live;
    std::vector<std::uint32_t> slotOf(tasks.size());
    std::unordered_map<std::wstring_view, std::uint32_t> slotByKey;
    wxString key;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        BuildKey(key, tasks[i], i, combine);
        const auto found = slotByKey.find(ViewOf(key));
        if (found != slotByKey.end()) {
            slotOf[i] = found->second;
            continue;
        }
        slotOf[i] = static_cast<std::uint32_t>(live.size());
        live.push_back(&GroupFor(key));
        if (combine.Any()) {  // otherwise every key is new
            slotByKey.emplace(ViewOf(live.back()->key), slotOf[i]);
        }
    }
    DropGroupsExcept(live);

    const Members members(slotOf, live.size());
    for (std::size_t slot = 0; slot < live.size(); ++slot) {
        TakeTasks(*live[slot], tasks, members.Of(slot));
        Summarise(*live[slot], combine);
    }
    ApplySort();
    Reflatten();
}

void TwTaskModel::DropGroupsExcept(std::vector<TwGroupNode*> live) {
    std::sort(live.begin(), live.end());
    std::vector<std::unique_ptr<TwGroupNode>> kept;
    kept.reserve(live.size());
    for (std::unique_ptr<TwGroupNode>& group : groups) {
        if (std::binary_search(live.begin(), live.end(), group.get())) {
            kept.push_back(std::move(group));
        } else {
            by_key.erase(ViewOf(group->key));
        }
    }
    groups.swap(kept);
}

TwGroupNode& TwTaskModel::GroupFor(const wxString& key) {
    const auto found = by_key.find(ViewOf(key));
    if (found != by_key.end()) {
        return *found->second;
    }
    TwGroupNode& group = *groups.emplace_back(std::make_unique<TwGroupNode>());
    group.key = key;
    by_key.emplace(ViewOf(group.key), &group);
    return group;
}

void TwTaskModel::Reflatten() {
    const RowsChange change(*this);
    const std::size_t before = rows.size();
    rows.clear();
    for (const std::unique_ptr<TwGroupNode>& group : groups) {
        rows.push_back({group.get(), -1});
        if (group->expanded && group->rows.size() > 1) {
            for (std::size_t i = 0; i < group->rows.size(); ++i) {
                rows.push_back({group.get(), static_cast<int>(i)});
            }
        }
    }
    if (rows.size() != before) {
        Reset(static_cast<unsigned>(rows.size()));
        return;
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        RowChanged(static_cast<unsigned>(row));
    }
}

bool TwTaskModel::ToggleRow(unsigned row) {
    if (row >= rows.size() || rows[row].child >= 0 || rows[row].group->rows.size() <= 1) {
        return false;
    }
    const RowsChange change(*this);
    rows[row].group->expanded = !rows[row].group->expanded;
    Reflatten();
    return true;
}

std::vector<TwTaskRow> TwTaskModel::TasksForRows(const std::vector<unsigned>& selected) const {
    std::vector<TwTaskRow> tasks;
    StringSet seen;
    const auto take = [&](const TwTaskRow& task) {
        if (seen.insert(task.computer + kKeySeparator + task.name).second) {
            tasks.push_back(task);
        }
    };
    for (const unsigned row : selected) {
        if (row >= rows.size()) {
            continue;
        }
        const FlatRow& flat = rows[row];
        if (flat.child >= 0) {
            take(flat.group->rows[flat.child]);
            continue;
        }
        for (const TwTaskRow& task : flat.group->rows) {
            take(task);
        }
    }
    return tasks;
}
