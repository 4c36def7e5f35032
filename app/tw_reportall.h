// The projects with tasks ready to report, which "Report all completed
// tasks" updates.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

// (computer name, project URL) pairs.
using TwReportAllSet = std::set<std::pair<wxString, wxString>>;

// Refills `set` from the tasks ready to report; returns how many there are.
int TwCollectReportAll(const std::vector<TwTaskRow>& tasks, TwReportAllSet& set);

// The menu item's label for that many tasks.
wxString TwReportAllLabel(int count);
