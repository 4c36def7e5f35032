/*
 * Groups a task list into TwGroupNode objects by a key made from the "/Combine" settings,
 * summarises each group and keeps the flat list of visible rows that the data-view control reads.
 * Update finds each task's KeyEntry (through the entry its list position had last time, then
 * through by_key, else a new one), numbers the groups by first task, drops the groups no longer
 * met, then fills and sorts the groups and calls Reflatten. by_key is keyed by views into the
 * groups' own key strings, so an entry must leave the map before its group is destroyed.
 */
#include "views/tw_taskmodel.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/tw_settings.h"
#include "views/tw_tasksort.h"
#include "views/tw_taskswap.h"

const wxString kTwMixed = "(mixed)";

namespace {

// Put between the key's fields, so that computer "ab" with project "c" and computer "a" with
// project "bc" give different keys, as long as no field holds this character.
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
    // Zero padding to 8 digits makes the text order of keys match list order: 42 becomes
    // "00000042", which sorts before "00000100"; positions of 9 or more digits get no padding.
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
    // A field that is off still adds its separator, so each field keeps its place: with only
    // project on, the key is a separator, the project, then two separators.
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

// The tasks at `positions` of a list, in that order.
struct Members {
    // Members borrows the list and the positions; it must not be read once TakeTasks has swapped
    // the tasks out.
    const std::vector<TwTaskRow>& tasks;
    std::span<const std::uint32_t> positions;

    const TwTaskRow& operator[](std::size_t i) const { return tasks[positions[i]]; }
    std::size_t size() const { return positions.size(); }
};

// The first task's text of a field; "(mixed)" when the field is not part of
// the key and another task's text differs.
const wxString& DisplayText(const Members& members, wxString TwTaskRow::*field, bool inKey) {
    const wxString& first = members[0].*field;
    if (!inKey) {
        for (std::size_t i = 1; i < members.size(); ++i) {
            if (members[i].*field != first) {
                return kTwMixed;
            }
        }
    }
    return first;
}

double Average(const Members& members, double TwTaskRow::*field) {
    double sum = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        sum += members[i].*field;
    }
    // Every group has at least one task, so the divisor is never 0; cpu_pct values of 50 and 100
    // average to 75.
    return sum / static_cast<double>(members.size());
}

double EarliestDeadline(const Members& members) {
    double earliest = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const double deadline = members[i].deadline;
        // 0 means none found yet, and deadlines of 0 or less are skipped: deadlines 0, 300 and 200
        // give 200.
        if (deadline > 0 && (earliest == 0 || deadline < earliest)) {
            earliest = deadline;
        }
    }
    return earliest;
}

bool AnyDeadlineWarning(const Members& members) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].deadline_warning) {
            return true;
        }
    }
    return false;
}

void Summarise(TwGroupNode& group, const Members& members, const Combine& combine) {
    const TwTaskRow& first = members[0];
    group.computer = DisplayText(members, &TwTaskRow::computer, combine.computer);
    group.project = DisplayText(members, &TwTaskRow::project, combine.project);
    group.application = DisplayText(members, &TwTaskRow::application, combine.application);
    group.status = DisplayText(members, &TwTaskRow::status, combine.status);
    group.gpu = first.gpu;
    group.status_category = first.status_category;
    group.deadline_warning = AnyDeadlineWarning(members);
    group.cpu_pct = Average(members, &TwTaskRow::cpu_pct);
    group.elapsed = Average(members, &TwTaskRow::elapsed);
    group.cpu_time = Average(members, &TwTaskRow::cpu_time);
    group.time_left = Average(members, &TwTaskRow::time_left);
    group.progress_pct = Average(members, &TwTaskRow::progress_pct);
    group.cpus = Average(members, &TwTaskRow::cpus);
    group.deadline = EarliestDeadline(members);
}

// The positions of each slot's tasks, slot after slot, each slot's in list
// order; slot k's run starts at offsets[k].
struct Slots {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> positions;

    // A counting sort: offsets[k + 1] first counts slot k's tasks, running sums turn the counts
    // into start offsets, and next holds each slot's write cursor. For slotOf {0, 1, 0}, offsets
    // go {0, 2, 1} then {0, 2, 3}, and positions become {0, 2, 1}.
    Slots(const std::vector<std::uint32_t>& slotOf, std::size_t slots)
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

// Swaps the members into the group's rows in `order` (indexes into the
// members); `tasks` receives the group's old rows in their place.
void TakeTasks(TwGroupNode& group, std::vector<TwTaskRow>& tasks, const Members& members,
               const std::vector<std::uint32_t>& order) {
    // A short buffer is replaced by fresh default rows rather than grown, so the old rows are not
    // moved only to be overwritten; otherwise the group's existing rows are kept to be swapped
    // with the list's.
    if (group.rows.capacity() < order.size()) {
        std::vector<TwTaskRow>(order.size()).swap(group.rows);
    } else {
        group.rows.resize(order.size());
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        TwSwapTasks(group.rows[i], tasks[members.positions[order[i]]]);
    }
}

}  // namespace

TwTaskModel::TwTaskModel() : wxDataViewVirtualListModel(0) {}

TwTaskModel::~TwTaskModel() = default;

TwTaskModel::RowsChange::RowsChange(TwTaskModel& model) : model(model) {
    // Only the outermost guard counts: ToggleRow opens one and its Reflatten another, yet
    // onRowsChanging fires once and onRowsChanged only when the outer guard ends, after the
    // control was told.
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
    ++updates;
    std::vector<KeyEntry*> live;
    std::vector<std::uint32_t> slotOf(tasks.size());
    entry_at.resize(tasks.size());
    wxString key;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        BuildKey(key, tasks[i], i, combine);
        KeyEntry& entry = EntryAt(i, key);
        // The first task of a group in this update gives the group the next slot, so slots follow
        // the list's order.
        if (entry.update != updates) {
            entry.update = updates;
            entry.slot = static_cast<std::uint32_t>(live.size());
            live.push_back(&entry);
        }
        slotOf[i] = entry.slot;
        entry_at[i] = &entry;
    }
    // Dropping only after every key is found keeps the last update's entries, still reachable
    // through entry_at, valid throughout the loop; afterwards entry_at holds only live entries.
    DropGroupsExcept(live);

    // Each group's tasks go straight to their places in the sort order, so
    // that the rows are never moved twice.
    const Slots slots(slotOf, live.size());
    TwTaskOrder order(sort_column, ascending);
    for (std::size_t slot = 0; slot < live.size(); ++slot) {
        TwGroupNode& group = *live[slot]->group;
        const Members members{tasks, slots.Of(slot)};
        // Summarise and RowOrder read the tasks at their list positions, so they must run before
        // TakeTasks swaps those tasks into the group; RowOrder fills the entry's order, which
        // TakeTasks follows.
        Summarise(group, members, combine);
        order.RowOrder(group, tasks, members.positions, live[slot]->order);
        TakeTasks(group, tasks, members, live[slot]->order);
    }
    order.SortGroups(groups);
    Reflatten();
}

void TwTaskModel::DropGroupsExcept(const std::vector<KeyEntry*>& live) {
    std::vector<const TwGroupNode*> kept_groups(live.size());
    std::transform(live.begin(), live.end(), kept_groups.begin(),
                   [](const KeyEntry* entry) { return entry->group; });
    std::sort(kept_groups.begin(), kept_groups.end());
    std::vector<std::unique_ptr<TwGroupNode>> kept;
    kept.reserve(live.size());
    for (std::unique_ptr<TwGroupNode>& group : groups) {
        if (std::binary_search(kept_groups.begin(), kept_groups.end(), group.get())) {
            kept.push_back(std::move(group));
        } else {
            // The map key views this group's own key, so it is erased while the group still lives;
            // the group itself is destroyed only when the swapped-out vector leaves scope.
            by_key.erase(ViewOf(group->key));
        }
    }
    groups.swap(kept);
}

TwTaskModel::KeyEntry& TwTaskModel::EntryAt(std::size_t position, const wxString& key) {
    // Every entry of the last update lives until this update drops groups.
    KeyEntry* last = entry_at[position];
    if (last != nullptr && ViewOf(last->group->key) == ViewOf(key)) {
        return *last;
    }
    return EntryFor(key);
}

TwTaskModel::KeyEntry& TwTaskModel::EntryFor(const wxString& key) {
    const auto found = by_key.find(ViewOf(key));
    if (found != by_key.end()) {
        return found->second;
    }
    TwGroupNode& group = *groups.emplace_back(std::make_unique<TwGroupNode>());
    // The key is stored in the group first so that the map's view points at the group's copy,
    // which lives as long as the group.
    group.key = key;
    return by_key.emplace(ViewOf(group.key), KeyEntry{&group, 0, 0, {}}).first->second;
}

void TwTaskModel::Reflatten() {
    const RowsChange change(*this);
    const std::size_t before = rows.size();
    rows.clear();
    for (const std::unique_ptr<TwGroupNode>& group : groups) {
        rows.push_back({group.get(), -1});
        // A group of one task shows only its header, which then displays that task; children
        // appear only for expanded groups of several tasks.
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
        // A header selected together with one of its own task rows yields that task once, keyed by
        // computer and name.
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
