#include "app/tw_mainframe.h"
#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "history/tw_upkeep.h"
#include "views/tw_logview.h"

namespace {

// The upkeep's lines are program-wide events: no computer.
TwLogLine LogOn(LogView* page) {
    return [page](const wxString& text) { page->Append(wxString(), text); };
}

}  // namespace

void MainFrame::OpenHistory() {
    const wxString path = TwHistoryPath();
    if (!TwStartHistory(history, path, gSettings, computers, TwBoincDataDir(), LogOn(log_view))) {
        SetStatusText("history: cannot open " + path, 1);
        return;
    }
    retention_days = gSettings.retention_days;
}

// Never prunes and never rebuilds: moved rows show at the next rebuild of a
// history page, which the emptied query key makes query the store afresh.
void MainFrame::OnHistoryTimer(wxTimerEvent&) {
    if (TwMoveToLongTerm(history, gSettings.long_term_after, LogOn(log_view)) > 0) {
        history_query_key.clear();
    }
}
