// What the selected and the top rows of the Tasks page stand for, so they
// follow their tasks when the model regroups, sorts or folds its rows.
// Pure look-ups over the model; GUI thread only.
#pragma once

#include <optional>
#include <vector>

#include "views/tw_taskmodel.h"

// A visible row by what it shows: a row that shows one task (a task row,
// or the header of a group of one) by that task; the header of a group of
// several by the group's key.
struct TwTaskRowRef {
    wxString group;  // the group's key; empty for a task
    wxString computer;
    wxString name;

    bool IsTask() const { return group.empty(); }
    bool operator==(const TwTaskRowRef&) const = default;
};

// The reference of a visible row; none beyond the rows.
std::optional<TwTaskRowRef> TwTaskRowRefAt(const TwTaskModel& model, unsigned row);

// The visible rows that show what `refs` name, top to bottom: a task's own
// row or the header of its group of one; a group's header while the group
// exists. A task folded away into a group of several is not found, so a
// command never reaches tasks the user did not select.
std::vector<unsigned> TwTaskRowsOf(const TwTaskModel& model, const std::vector<TwTaskRowRef>& refs);

// Where the row that was on top stands now: the row showing `top`, else
// the old position while the list is still that long, else its last row.
// None for an empty list.
std::optional<unsigned> TwTopRowAfter(const TwTaskModel& model, const TwTaskRowRef& top,
                                      unsigned oldRow);
