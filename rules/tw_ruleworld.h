// What one rule pass reads of the main window's snapshots.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"
#include "rules/tw_ruleengine.h"

// The World of a pass over the latest snapshot of every computer, whatever
// the window shows: computers seen connected join `ever_connected` (which
// only grows); `tasks` and `projects` are refilled in place, reusing their
// texts' memory, with copies of every snapshot's rows, computers in name
// order; the World points at them.
TwRuleEngine::World TwGatherRuleWorld(
    const std::map<wxString, std::shared_ptr<TwSnapshot>>& snapshots, double now,
    std::map<wxString, bool>& ever_connected, std::vector<TwTaskRow>& tasks,
    std::vector<TwProjectRow>& projects);
