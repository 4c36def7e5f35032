// The order of the task model's groups and of the tasks inside each group.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/tw_settings.h"
#include "views/tw_taskmodel.h"
#include "views/tw_taskswap.h"

namespace {

// One item's place in an order, computed once per sort: a number (values
// that are not numbers before all others), then a text compared without
// regard to case (folded once per sort), then `tie` ascending and
// case-sensitive whatever the direction. Plain pointers keep it cheap to
// move while sorting.
struct SortEntry {
    double number = 0;
    const wxString* folded = nullptr;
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
            order = a.folded->compare(*b.folded);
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

// An item's sort values for one column: the number compared, or the text
// compared without regard to case (empty for columns without a key).
struct SortValue {
    double number = 0;
    const wxString* text = &kNoText;
};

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

// Moves `from` into `to` without copying texts.
void Take(TwTaskRow& to, TwTaskRow& from) {
    TwSwapTasks(to, from);
}
void Take(std::unique_ptr<TwGroupNode>& to, std::unique_ptr<TwGroupNode>& from) {
    to = std::move(from);
}

// Sorts lists of groups or tasks by one column, keeping its buffers from
// one list to the next.
class Sorter {
  public:
    explicit Sorter(bool ascending) : order_{ascending} {}

    template <class Item>
    void Sort(std::vector<Item>& items, int col) {
        if (items.size() < 2) {
            return;
        }
        FillEntries(items, col);
        if (std::is_sorted(entries_.begin(), entries_.end(), order_)) {
            return;  // the usual case for a list that was sorted before
        }
        std::sort(entries_.begin(), entries_.end(), order_);
        std::vector<Item> sorted(items.size());
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Take(sorted[i], items[entries_[i].index]);
        }
        items.swap(sorted);
    }

  private:
    template <class Item>
    void FillEntries(const std::vector<Item>& items, int col) {
        entries_.resize(items.size());
        folded_.clear();
        folded_.reserve(items.size());  // entries point into it
        for (std::size_t i = 0; i < items.size(); ++i) {
            const SortValue value = ValueOf(items[i], col);
            entries_[i] = {value.number, &kNoText, &TieOf(items[i]), static_cast<std::uint32_t>(i)};
            entries_[i].folded = Folded(*value.text);
        }
    }

    // The text in lower case; the text itself when lowering changes nothing.
    const wxString* Folded(const wxString& text) {
        const bool lower = std::all_of(text.wx_str(), text.wx_str() + text.length(), [](wchar_t c) {
            return c < 0x80 && !(c >= 'A' && c <= 'Z');
        });
        return lower ? &text : &folded_.emplace_back(text.Lower());
    }

    SortValue ValueOf(const TwTaskRow& task, int col) {
        if (col >= 3 && col <= 8) {
            return {NumberOf(task, col), &kNoText};
        }
        if (col == static_cast<int>(TwTaskModel::kStatusColumn)) {
            return {RankOf(task.status), &kNoText};
        }
        return {0, &TextOf(task, col)};
    }

    // A group's Name column orders by the number of its tasks.
    SortValue ValueOf(const std::unique_ptr<TwGroupNode>& group, int col) {
        if (col >= 3 && col <= 8) {
            return {NumberOf(*group, col), &kNoText};
        }
        if (col == 2) {
            return {static_cast<double>(group->rows.size()), &kNoText};
        }
        if (col == static_cast<int>(TwTaskModel::kStatusColumn)) {
            return {RankOf(group->status), &kNoText};
        }
        return {0, &TextOfGroup(*group, col)};
    }

    // Neighbouring tasks mostly share their status: the last rank is kept.
    double RankOf(const wxString& status) {
        if (!rankedAny_ || status != lastStatus_) {
            lastStatus_ = status;
            lastRank_ = gSettings.StatusRank(status);
            rankedAny_ = true;
        }
        return lastRank_;
    }

    const EntryOrder order_;
    std::vector<SortEntry> entries_;
    std::vector<wxString> folded_;  // lower-case texts of a text column
    bool rankedAny_ = false;
    wxString lastStatus_;
    int lastRank_ = 0;
};

}  // namespace

void TwTaskModel::ApplySort() {
    const RowsChange change(*this);
    // Without a sort column the direction plays no part.
    Sorter sorter(sort_column < 0 || ascending);
    sorter.Sort(groups, sort_column);
    for (const std::unique_ptr<TwGroupNode>& group : groups) {
        sorter.Sort(group->rows, SharesColumnText(*group, sort_column) ? -1 : sort_column);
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
