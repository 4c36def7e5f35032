// What a firing rule does, as plain decisions beside the commands: the line
// on the "Rules log" page, the desktop notification, and either the program
// to start or one job per target computer with the texts that tell how many
// were queued. The main window carries them out (MainFrame::DispatchRule).
#pragma once

#include <vector>

#include <wx/string.h>

#include "app/tw_commandjobs.h"
#include "core/tw_computer.h"
#include "rules/tw_rules.h"

struct TwRuleDispatch {
    wxString rules_log;  // "name: event - text", on the action's computer
    bool notify = false;
    wxString notify_title;
    // The rules log line with "&", "<" and ">" escaped: the notification
    // service reads its body as markup, and names may hold those.
    wxString notify_body;
    // Event 10: the program is started instead of jobs, and nothing is
    // shown but the rules log line (and the notification).
    bool runs_program = false;
    wxString program;  // empty: nothing to start
    // Any other event: a job per target computer, the status text and the
    // "Log" line.
    TwCommand command;
};

// Target computers: every configured one whose name is the action's
// computer exactly, or all when it is empty.
TwRuleDispatch TwRuleDispatchOf(const TwRuleAction& action,
                                const std::vector<TwComputer>& computers);

// The job of a rule event: project events act on the project of that
// master URL, "Suspend task" on the task of that name in it, snoozes last
// `duration` seconds. An event outside the vocabulary gives a job that asks
// nothing.
TwPoller::Job TwRuleJob(int event, double duration, const wxString& project_url,
                        const wxString& task);
