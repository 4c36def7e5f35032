#include "views/tw_taskmodel.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/tw_settings.h"

namespace {

const wxUniChar kKeySeparator(0x1F);

struct StringHash {
    std::size_t operator()(const wxString& text) const {
        return std::hash<std::wstring_view>()(std::wstring_view(text.wx_str(), text.length()));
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

// With every combine setting off each task is a group of its own, keyed by
// its position so the keys keep the list's order.
wxString GroupKey(const TwTaskRow& task, std::size_t position, const Combine& combine) {
    if (!combine.Any()) {
        return wxString::Format("%08ld", static_cast<long>(position));
    }
    wxString key;
    key.reserve(task.computer.length() + task.project.length() + task.application.length() +
                task.status.length() + 3);
    if (combine.computer) {
        key += task.computer;
    }
    key += kKeySeparator;
    if (combine.project) {
        key += task.project;
    }
    key += kKeySeparator;
    if (combine.application) {
        key += task.application;
    }
    key += kKeySeparator;
    if (combine.status) {
        key += task.status;
    }
    return key;
}

// The positions of one key's tasks in the update's list, in list order.
struct Bucket {
    const wxString* key;
    std::vector<std::uint32_t> members;
};

using KeyIndex = std::unordered_map<wxString, std::size_t, StringHash>;

std::vector<Bucket> CollectByKey(const std::vector<TwTaskRow>& tasks, const Combine& combine,
                                 KeyIndex& index) {
    std::vector<Bucket> buckets;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const auto [found, added] =
            index.try_emplace(GroupKey(tasks[i], i, combine), buckets.size());
        if (added) {
            buckets.push_back({&found->first, {}});
        }
        buckets[found->second].members.push_back(static_cast<std::uint32_t>(i));
    }
    return buckets;
}

// The first task's text of a field; "(mixed)" when the field is not part of
// the key and another task's text differs.
wxString DisplayText(const std::vector<TwTaskRow>& tasks, wxString TwTaskRow::*field, bool inKey) {
    const wxString& first = tasks.front().*field;
    if (!inKey) {
        for (const TwTaskRow& task : tasks) {
            if (task.*field != first) {
                return "(mixed)";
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

void TwTaskModel::Update(std::vector<TwTaskRow>&& tasks) {
    const Combine combine = Combine::FromSettings();
    KeyIndex index;
    const std::vector<Bucket> buckets = CollectByKey(tasks, combine, index);

    std::vector<std::unique_ptr<TwGroupNode>> kept;
    kept.reserve(groups.size());
    for (std::unique_ptr<TwGroupNode>& group : groups) {
        if (index.contains(group->key)) {
            kept.push_back(std::move(group));
        } else {
            by_key.erase(group->key);
        }
    }
    groups.swap(kept);

    for (const Bucket& bucket : buckets) {
        TwGroupNode& group = GroupFor(*bucket.key);
        group.rows.clear();
        group.rows.reserve(bucket.members.size());
        for (const std::uint32_t member : bucket.members) {
            group.rows.push_back(std::move(tasks[member]));
        }
        Summarise(group, combine);
    }
    ApplySort();
    Reflatten();
}

TwGroupNode& TwTaskModel::GroupFor(const wxString& key) {
    const auto found = by_key.find(key);
    if (found != by_key.end()) {
        return *found->second;
    }
    TwGroupNode& group = *groups.emplace_back(std::make_unique<TwGroupNode>());
    group.key = key;
    by_key.emplace(key, &group);
    return group;
}

void TwTaskModel::Reflatten() {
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
