// The order of the task model's groups and of the tasks inside each group.
#include "views/tw_tasksort.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "core/tw_settings.h"
#include "views/tw_taskswap.h"

namespace {

int CompareNumbers(double a, double b) {
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) {
        return static_cast<int>(bNan) - static_cast<int>(aNan);
    }
    return (a > b) - (a < b);
}

// wxString::compare's order, inlined: the sorts compare tens of thousands of
// texts, most of them the one empty text of columns without a text.
int CompareTexts(const wxString& a, const wxString& b) {
    if (&a == &b) {
        return 0;
    }
    return std::wstring_view(a.wx_str(), a.length())
        .compare(std::wstring_view(b.wx_str(), b.length()));
}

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

const wxString kNoText;

// The text compared for the text columns; empty (a tie) for the others.
const wxString& TextOf(const TwTaskRow& task, int col) {
    switch (col) {
        case 0:
            return task.project;
        case 1:
            return task.application;
        case 2:
            return task.name;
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
        case 10:
            return group.computer;
        default:
            return kNoText;
    }
}

// True when every task of the group has the same text in the column: its
// display text is not "(mixed)". The tasks then tie, and only their names
// order them, whatever their texts are.
bool SharesColumnText(const TwGroupNode& group, int col) {
    const wxString& text = col == static_cast<int>(TwTaskModel::kStatusColumn)
                               ? group.status
                               : TextOfGroup(group, col);
    return &text != &kNoText && text != kTwMixed;
}

const wxString& TieOf(const TwTaskRow& task) {
    return task.name;
}
const wxString& TieOf(const std::unique_ptr<TwGroupNode>& group) {
    return group->key;
}

void Exchange(TwTaskRow& a, TwTaskRow& b) {
    TwSwapTasks(a, b);
}
void Exchange(std::unique_ptr<TwGroupNode>& a, std::unique_ptr<TwGroupNode>& b) {
    a.swap(b);
}

// Rearranges `items` so that slot k receives the item at `from[k]`,
// following each cycle of the permutation with swaps; `from` is spent.
template <class Item>
void Permute(std::vector<Item>& items, std::vector<std::uint32_t>& from) {
    constexpr std::uint32_t kDone = UINT32_MAX;
    for (std::size_t start = 0; start < items.size(); ++start) {
        std::size_t slot = start;
        while (from[slot] != kDone) {
            const std::uint32_t source = from[slot];
            from[slot] = kDone;
            if (source == start) {
                break;
            }
            Exchange(items[slot], items[source]);
            slot = source;
        }
    }
}

}  // namespace

TwTaskOrder::TwTaskOrder(int column, bool ascending)
    // Without a sort column the direction plays no part.
    : column_(column), ascending_(column < 0 || ascending) {}

// A strict weak order for every value: descending mirrors the value
// comparison only, so ties still fall to `tie` ascending.
bool TwTaskOrder::Less(const Entry& a, const Entry& b) const {
    int order = CompareNumbers(a.number, b.number);
    if (order == 0) {
        order = CompareTexts(*a.folded, *b.folded);
    }
    if (order != 0) {
        return ascending_ ? order < 0 : order > 0;
    }
    return CompareTexts(*a.tie, *b.tie) < 0;
}

template <class At>
bool TwTaskOrder::Arrange(std::vector<std::uint32_t>& order, int column, At at) {
    entries_.resize(order.size());
    folded_.clear();
    folded_.reserve(order.size());  // entries point into it
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& item = at(order[i]);
        const Value value = ValueOf(item, column);
        entries_[i] = {value.number, Folded(*value.text), &TieOf(item), order[i]};
    }
    const auto less = [this](const Entry& a, const Entry& b) { return Less(a, b); };
    if (std::is_sorted(entries_.begin(), entries_.end(), less)) {
        return false;  // the usual case for a list that was sorted before
    }
    std::sort(entries_.begin(), entries_.end(), less);
    std::transform(entries_.begin(), entries_.end(), order.begin(),
                   [](const Entry& entry) { return entry.index; });
    return true;
}

template <class Item>
void TwTaskOrder::SortInPlace(std::vector<Item>& items, int column) {
    if (items.size() < 2) {
        return;
    }
    order_.resize(items.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (Arrange(order_, column, [&items](std::uint32_t i) -> const Item& { return items[i]; })) {
        Permute(items, order_);
    }
}

void TwTaskOrder::SortGroups(std::vector<std::unique_ptr<TwGroupNode>>& groups) {
    SortInPlace(groups, column_);
}

void TwTaskOrder::SortRows(TwGroupNode& group) {
    SortInPlace(group.rows, RowColumn(group));
}

void TwTaskOrder::RowOrder(const TwGroupNode& group, const std::vector<TwTaskRow>& tasks,
                           std::span<const std::uint32_t> positions,
                           std::vector<std::uint32_t>& order) {
    if (order.size() != positions.size()) {
        order.resize(positions.size());
        std::iota(order.begin(), order.end(), 0);
    }
    if (order.size() < 2) {
        return;  // with every combine setting off, every group
    }
    Arrange(order, RowColumn(group),
            [&](std::uint32_t i) -> const TwTaskRow& { return tasks[positions[i]]; });
}

int TwTaskOrder::RowColumn(const TwGroupNode& group) const {
    return SharesColumnText(group, column_) ? -1 : column_;
}

// The text in lower case; the text itself when lowering changes nothing.
const wxString* TwTaskOrder::Folded(const wxString& text) {
    const bool lower = std::all_of(text.wx_str(), text.wx_str() + text.length(),
                                   [](wchar_t c) { return c < 0x80 && !(c >= 'A' && c <= 'Z'); });
    return lower ? &text : &folded_.emplace_back(text.Lower());
}

TwTaskOrder::Value TwTaskOrder::ValueOf(const TwTaskRow& task, int column) {
    if (column >= 3 && column <= 8) {
        return {NumberOf(task, column), &kNoText};
    }
    if (column == static_cast<int>(TwTaskModel::kStatusColumn)) {
        return {RankOf(task.status), &kNoText};
    }
    return {0, &TextOf(task, column)};
}

// A group's Name column orders by the number of its tasks.
TwTaskOrder::Value TwTaskOrder::ValueOf(const std::unique_ptr<TwGroupNode>& group, int column) {
    if (column >= 3 && column <= 8) {
        return {NumberOf(*group, column), &kNoText};
    }
    if (column == 2) {
        return {static_cast<double>(group->rows.size()), &kNoText};
    }
    if (column == static_cast<int>(TwTaskModel::kStatusColumn)) {
        return {RankOf(group->status), &kNoText};
    }
    return {0, &TextOfGroup(*group, column)};
}

// Neighbouring tasks mostly share their status: the last rank is kept.
double TwTaskOrder::RankOf(const wxString& status) {
    if (!rankedAny_ || status != lastStatus_) {
        lastStatus_ = status;
        lastRank_ = gSettings.StatusRank(status);
        rankedAny_ = true;
    }
    return lastRank_;
}

void TwTaskModel::ApplySort() {
    const RowsChange change(*this);
    TwTaskOrder order(sort_column, ascending);
    order.SortGroups(groups);
    for (const std::unique_ptr<TwGroupNode>& group : groups) {
        order.SortRows(*group);
    }
}

void TwTaskModel::SortBy(int col) {
    const RowsChange change(*this);
    if (col == sort_column) {
        ascending = !ascending;
    } else {
        sort_column = col;
        ascending = true;
    }
    ApplySort();
    Reflatten();
}
