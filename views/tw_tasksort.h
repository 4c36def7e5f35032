// The order of the task model's groups and of the tasks inside each group,
// for one sort column and direction. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"
#include "views/tw_taskmodel.h"

// Sorts lists of groups or tasks, keeping its buffers from one list to the
// next. Column -1 orders groups by key and tasks by name.
class TwTaskOrder {
  public:
    TwTaskOrder(int column, bool ascending);

    void SortGroups(std::vector<std::unique_ptr<TwGroupNode>>& groups);
    // Orders the group's tasks; needs the group's summary.
    void SortRows(TwGroupNode& group);
    // The order in which the tasks at `positions` of `tasks` stand in
    // `group` (its summary already set from them), as indexes into
    // `positions`. `order` comes in holding a guess, such as the order of
    // the group's last update: kept when it is right, else replaced.
    void RowOrder(const TwGroupNode& group, const std::vector<TwTaskRow>& tasks,
                  std::span<const std::uint32_t> positions, std::vector<std::uint32_t>& order);

  private:
    // One item's place in the order, computed once per sort: a number
    // (values that are not numbers before all others), then a text compared
    // without regard to case (folded once per sort), then `tie` ascending
    // and case-sensitive whatever the direction.
    struct Entry {
        double number = 0;
        const wxString* folded = nullptr;
        const wxString* tie = nullptr;
        std::uint32_t index = 0;
    };
    struct Value {
        double number = 0;
        const wxString* text = nullptr;
    };

    // Rearranges `order`, indexes of items given by `at(index)`, into the
    // sort order; false when it was in order already.
    template <class At>
    bool Arrange(std::vector<std::uint32_t>& order, int column, At at);
    template <class Item>
    void SortInPlace(std::vector<Item>& items, int column);
    // The column a group's tasks are ordered by.
    int RowColumn(const TwGroupNode& group) const;
    const wxString* Folded(const wxString& text);
    Value ValueOf(const TwTaskRow& task, int column);
    Value ValueOf(const std::unique_ptr<TwGroupNode>& group, int column);
    double RankOf(const wxString& status);
    bool Less(const Entry& a, const Entry& b) const;

    const int column_;
    const bool ascending_;
    std::vector<Entry> entries_;
    std::vector<wxString> folded_;  // lower-case texts of a text column
    std::vector<std::uint32_t> order_;
    bool rankedAny_ = false;
    wxString lastStatus_;
    int lastRank_ = 0;
};
