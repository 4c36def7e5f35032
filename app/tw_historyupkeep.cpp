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
    const TwLogLine log = LogOn(log_view);
    if (!TwStartHistory(history, path, gSettings, computers, TwBoincDataDir(), log)) {
        // The next rebuild overwrites the status text; the Log keeps it.
        const wxString text = "history: cannot open " + path;
        SetStatusText(text, 1);
        log(text);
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
