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

void MainFrame::OpenHistory(const TwLegacyHistoryCopy& legacy) {
    const wxString path = TwHistoryPath();
    const TwLogLine log = LogOn(log_view);
    // The next rebuild overwrites the status text; the Log keeps it.
    const auto say = [this, &log](const wxString& text) {
        SetStatusText(text, 1);
        log(text);
    };
    if (!legacy.failure.empty()) {
        say(legacy.failure);
        if (legacy.retry_later) {
            return;  // a store of our own now would stop the next start's copy
        }
    }
    if (!TwStartHistory(history, path, gSettings, computers, TwBoincDataDir(), log)) {
        say("history: cannot open " + path);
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
