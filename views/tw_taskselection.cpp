/*
 * Converts between a TwTaskModel's visible row numbers and references that survive regrouping and
 * re-sorting. A row that shows one task by itself is named by computer and task name, a header of
 * several tasks by its group key. TwTaskRowsOf finds every row matching a list of references in
 * one pass over the rows, and TwTopRowAfter uses it to find where a remembered row went.
 */
#include "views/tw_taskselection.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

using Views = std::pair<std::wstring_view, std::wstring_view>;

std::wstring_view ViewOf(const wxString& text) {
    return std::wstring_view(text.wx_str(), text.length());
}

struct ViewHash {
    std::size_t operator()(std::wstring_view text) const {
        return std::hash<std::wstring_view>()(text);
    }
    std::size_t operator()(const Views& views) const {
        // Mixes the two halves' hashes so that a pair with its parts swapped usually hashes
        // differently.
        return (*this)(views.first) * 31 + (*this)(views.second);
    }
};

// The task a row shows by itself: its own, or the only task of its group.
const TwTaskRow* TaskOf(const TwTaskModel::FlatRow& row) {
    if (row.child >= 0) {
        return &row.group->rows[row.child];
    }
    return row.group->rows.size() == 1 ? &row.group->rows.front() : nullptr;
}

}  // namespace

std::optional<TwTaskRowRef> TwTaskRowRefAt(const TwTaskModel& model, unsigned row) {
    if (row >= model.Rows().size()) {
        return std::nullopt;
    }
    const TwTaskModel::FlatRow& flat = model.Rows()[row];
    // A one-task header is named by its task, so it is found again as that task's row even if the
    // task later shows as a child of an expanded group.
    if (const TwTaskRow* task = TaskOf(flat)) {
        return TwTaskRowRef{wxString(), task->computer, task->name};
    }
    return TwTaskRowRef{flat.group->key, wxString(), wxString()};
}

std::vector<unsigned> TwTaskRowsOf(const TwTaskModel& model,
                                   const std::vector<TwTaskRowRef>& refs) {
    std::vector<unsigned> found;
    if (refs.empty()) {
        return found;
    }
    // Views into `refs`, which outlive the look-ups: no text is copied.
    std::unordered_set<std::wstring_view, ViewHash> groups;
    std::unordered_set<Views, ViewHash> tasks;
    for (const TwTaskRowRef& ref : refs) {
        if (ref.IsTask()) {
            tasks.emplace(ViewOf(ref.computer), ViewOf(ref.name));
        } else {
            groups.insert(ViewOf(ref.group));
        }
    }
    const std::vector<TwTaskModel::FlatRow>& rows = model.Rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const TwTaskModel::FlatRow& flat = rows[row];
        const TwTaskRow* task = TaskOf(flat);
        // A header matches a group reference by its key, and any row showing a single task, a
        // one-task header included, matches a task reference; each row is added at most once.
        if ((flat.child < 0 && groups.contains(ViewOf(flat.group->key))) ||
            (task != nullptr &&
             tasks.contains(Views(ViewOf(task->computer), ViewOf(task->name))))) {
            found.push_back(static_cast<unsigned>(row));
        }
    }
    return found;
}

std::optional<unsigned> TwTopRowAfter(const TwTaskModel& model, const TwTaskRowRef& top,
                                      unsigned oldRow) {
    const std::size_t count = model.Rows().size();
    if (count == 0) {
        return std::nullopt;
    }
    const std::vector<unsigned> rows = TwTaskRowsOf(model, {top});
    if (!rows.empty()) {
        return rows.front();
    }
    // When the row is gone the old row number is kept, capped at the last row: row 40 of a list
    // now 25 rows long gives 24.
    return static_cast<unsigned>(std::min<std::size_t>(oldRow, count - 1));
}
