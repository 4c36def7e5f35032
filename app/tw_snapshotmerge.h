// Merging the latest snapshots of the computers a rebuild shows into one
// working set of row copies; the snapshots themselves stay untouched.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

// Which of the rows that only some pages use are gathered.
struct TwMergeChoice {
    wxString message_computer;  // messages of this computer only; empty = none
    bool stats = false;         // credit series, for the graphs
};

struct TwMergedRows {
    std::vector<TwTaskRow> tasks;
    std::vector<TwProjectRow> projects;
    std::vector<TwTransferRow> transfers;
    std::vector<TwMessageRow> messages;
    std::vector<TwNoticeRow> notices;
    std::vector<TwStatSeries> stats;
    int included = 0;   // snapshots merged
    int connected = 0;  // of those, the connected ones
};

using TwSnapshotMap = std::map<wxString, std::shared_ptr<TwSnapshot>>;

// Copies the rows of every snapshot whose computer `includes` accepts, in
// computer-name order, and records each project URL host's project name in
// `project_by_host` (a later row wins; nothing is ever removed). The task
// rows are copied over those of `spare_tasks`, whose texts' buffers are
// reused: tens of thousands of tasks then cost no allocation each.
TwMergedRows TwMergeSnapshots(const TwSnapshotMap& snapshots,
                              const std::function<bool(const wxString&)>& includes,
                              const TwMergeChoice& choice,
                              std::map<wxString, wxString>& project_by_host,
                              std::vector<TwTaskRow> spare_tasks = {});
