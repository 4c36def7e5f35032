#include "history/tw_upkeep.h"

#include <wx/log.h>

#include "history/tw_joblog.h"

namespace {

// Toolkit logging stays off while files are read and copied: a failed open
// would be logged, and the GUI shows logged errors in a modal box.
void Backup(const TwHistory& history, const wxString& path, const TwLogLine& log) {
    wxLogNull quiet;
    const wxString backup = path + ".bak";
    if (history.Backup(backup)) {
        log("history: backed up to " + backup);
    }
}

void Seed(TwHistory& history, const TwSettings& settings, const std::vector<TwComputer>& computers,
          const wxString& data_dir) {
    {
        wxLogNull quiet;
        for (const TwComputer& computer : computers) {
            if (TwIsLocalHost(computer.host)) {
                const std::vector<TwHistoryRow> rows = TwReadJobLogs(computer.name, data_dir);
                if (!rows.empty()) {
                    history.Insert(rows);
                }
            }
        }
    }
    history.MoveToLongTerm(settings.long_term_after);
    history.Prune(settings.retention_days);
}

}  // namespace

bool TwStartHistory(TwHistory& history, const wxString& path, const TwSettings& settings,
                    const std::vector<TwComputer>& computers, const wxString& data_dir,
                    const TwLogLine& log) {
    if (!history.Open(path)) {
        return false;
    }
    // A store without a row, just created or emptied, would replace the older
    // copy, which is kept for exactly that day.
    if (settings.history_backup && history.Count() > 0) {
        Backup(history, path, log);
    }
    // Moved before the prune, so rows due for the long-term table are kept.
    TwMoveToLongTerm(history, settings.long_term_after, log);
    history.Prune(settings.retention_days);
    if (history.Count() == 0) {
        Seed(history, settings, computers, data_dir);
    }
    return true;
}

int TwMoveToLongTerm(TwHistory& history, int days, const TwLogLine& log) {
    const int moved = history.MoveToLongTerm(days);
    if (moved > 0) {
        log(wxString::Format("history: moved %d row(s) to long term", moved));
    }
    return moved;
}
