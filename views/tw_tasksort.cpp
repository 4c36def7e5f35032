// The order of the task model's groups and of the tasks inside each group.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/tw_settings.h"
#include "views/tw_taskmodel.h"

namespace {

// One item's place in an order, computed once per sort: a number (values
// that are not numbers before all others), then a text compared without
// regard to case (folded once here), then `tie` ascending and case-sensitive
// whatever the direction.
struct SortEntry {
    double number = 0;
    wxString folded;
    const wxString* tie = nullptr;
    std::uint32_t index = 0;
};

int CompareNumbers(double a, double b) {
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) {
        return static_cast<int>(bNan) - static_cast<int>(aNan);
    }
    return (a > b) - (a < b);
}

// A strict weak order for every value: descending mirrors the value
// comparison only, so ties still fall to `tie` ascending.
struct EntryOrder {
    bool ascending;

    bool operator()(const SortEntry& a, const SortEntry& b) const {
        int order = CompareNumbers(a.number, b.number);
        if (order == 0) {
            order = a.folded.compare(b.folded);
        }
        if (order != 0) {
            return ascending ? order < 0 : order > 0;
        }
        return a.tie->compare(*b.tie) < 0;
    }
};

// The value compared for columns 3 to 8.
template <class Item>
double NumberOf(const Item& item, int col) {
    switch (col) {
        case 3:
            return item.cpu_pct;
        case 4:
            return item.elapsed;
        case 5:
            return item.time_left;
        case 6:
            return item.progress_pct;
        case 7:
            return item.deadline;
        default:
            return item.cpus;
    }
}

// The text compared for the text columns; empty (a tie) for the others.
const wxString kNoText;

const wxString& TextOf(const TwTaskRow& task, int col) {
    switch (col) {
        case 0:
            return task.project;
        case 1:
            return task.application;
        case 2:
            return task.name;
        case 9:
            return task.status;
        case 10:
            return task.computer;
        default:
            return kNoText;
    }
}

const wxString& TextOfGroup(const TwGroupNode& group, int col) {
    switch (col) {
        case 0:
            return group.project;
        case 1:
            return group.application;
        case 9:
            return group.status;
        case 10:
            return group.computer;
        default:
            return kNoText;
    }
}

SortEntry TaskEntry(const TwTaskRow& task, int col) {
    SortEntry entry;
    entry.tie = &task.name;
    if (col >= 3 && col <= 8) {
        entry.number = NumberOf(task, col);
    } else if (col == static_cast<int>(TwTaskModel::kStatusColumn)) {
        entry.number = gSettings.StatusRank(task.status);
    } else if (col >= 0) {
        entry.folded = TextOf(task, col).Lower();
    }
    return entry;
}

// A group's Name column orders by the number of its tasks.
SortEntry GroupEntry(const TwGroupNode& group, int col) {
    SortEntry entry;
    entry.tie = &group.key;
    if (col >= 3 && col <= 8) {
        entry.number = NumberOf(group, col);
    } else if (col == 2) {
        entry.number = static_cast<double>(group.rows.size());
    } else if (col == static_cast<int>(TwTaskModel::kStatusColumn)) {
        entry.number = gSettings.StatusRank(group.status);
    } else if (col >= 0) {
        entry.folded = TextOfGroup(group, col).Lower();
    }
    return entry;
}

template <class Item, class EntryOf>
void SortItems(std::vector<Item>& items, bool ascending, EntryOf entryOf) {
    if (items.size() < 2) {
        return;
    }
    std::vector<SortEntry> entries;
    entries.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        entries.push_back(entryOf(items[i]));
        entries.back().index = static_cast<std::uint32_t>(i);
    }
    std::sort(entries.begin(), entries.end(), EntryOrder{ascending});
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const SortEntry& entry : entries) {
        sorted.push_back(std::move(items[entry.index]));
    }
    items.swap(sorted);
}

}  // namespace

void TwTaskModel::ApplySort() {
    const int col = sort_column;
    // Without a sort column the direction plays no part.
    const bool up = col < 0 || ascending;
    SortItems(groups, up,
              [col](const std::unique_ptr<TwGroupNode>& group) { return GroupEntry(*group, col); });
    for (const std::unique_ptr<TwGroupNode>& group : groups) {
        SortItems(group->rows, up, [col](const TwTaskRow& task) { return TaskEntry(task, col); });
    }
}

void TwTaskModel::SortBy(int col) {
    if (col == sort_column) {
        ascending = !ascending;
    } else {
        sort_column = col;
        ascending = true;
    }
    ApplySort();
    Reflatten();
}
