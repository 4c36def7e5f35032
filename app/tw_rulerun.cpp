#include <ctime>

#include <wx/notifmsg.h>
#include <wx/utils.h>

#include "app/tw_mainframe.h"
#include "app/tw_ruledispatch.h"
#include "rules/tw_ruleworld.h"
#include "views/tw_logview.h"

namespace {

constexpr int kNotificationSeconds = 10;

}  // namespace

// Every computer's latest snapshot, whatever the window shows.
void MainFrame::RunRules() {
    const TwRuleEngine::World world = TwGatherRuleWorld(snapshots, double(std::time(nullptr)),
                                                        ever_connected, rule_tasks, rule_projects);
    for (const TwRuleAction& action : rule_engine.Evaluate(world)) {
        DispatchRule(action);
    }
}

void MainFrame::DispatchRule(const TwRuleAction& action) {
    TwRuleDispatch dispatch = TwRuleDispatchOf(action, computers);
    rules_log_view->Append(action.computer, dispatch.rules_log);
    if (dispatch.notify) {
        wxNotificationMessage notification(dispatch.notify_title, dispatch.notify_body, this,
                                           wxICON_INFORMATION);
        notification.Show(kNotificationSeconds);
    }
    if (dispatch.runs_program) {
        if (!dispatch.program.empty()) {
            wxExecute(dispatch.program, wxEXEC_ASYNC);  // not watched: its outcome is not shown
        }
        return;
    }
    const int queued = TwPostJobs(std::move(dispatch.command.jobs), poller_by_name);
    const TwCommandSummary summary = dispatch.command.summary(queued);
    SetStatusText(summary.status, 1);
    log_view->Append(action.computer, summary.log);
}
