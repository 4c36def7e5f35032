// The rule engine: one pass over the latest snapshots turns the rule list
// into at most one action per rule. The main window runs a pass every 30
// seconds and hands each action to its dispatcher. GUI thread only.
//
//   TwRuleEngine::World world = ...;  // time, task and project rows, connections
//   for (const TwRuleAction& action : engine.Evaluate(world)) Dispatch(action);
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"
#include "rules/tw_rules.h"

class TwRuleEngine {
  public:
    // The read-only input of one pass.
    struct World {
        double now = 0;  // whole seconds since 1970
        // The task and project rows of every snapshot, computers in name
        // order; without tasks a pass yields nothing.
        const std::vector<TwTaskRow>* tasks = nullptr;
        const std::vector<TwProjectRow>* projects = nullptr;
        std::map<wxString, bool> connected;       // per snapshot
        std::map<wxString, bool> ever_connected;  // seen connected at any pass
    };

    // In evaluation order. A settings change replaces it and keeps samples.
    std::vector<TwRule> rules;
    // Computer U+001F task name -> (time of the last pass, progress percent
    // then); only the tasks of the last pass.
    std::map<wxString, std::pair<double, double>> samples;

    // One pass: an action per rule that fires, in rule order. A rule that
    // fires rests until its rearm_at; samples become this pass's tasks.
    std::vector<TwRuleAction> Evaluate(const World& world);

    // The rule's filters against one task: the computer name contains the
    // computer filter, the project equals the project filter, and the
    // application equals (or, partial, contains) the application filter;
    // an empty filter matches everything.
    bool MatchesFields(const TwRule& rule, const wxString& computer, const wxString& project,
                       const wxString& application) const;
};
