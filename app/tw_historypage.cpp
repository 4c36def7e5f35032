/*
 * Builds the keys that decide when a history page asks the store again, picks how many rows it
 * asks for, and renames and narrows the rows that come back.
 */
#include "app/tw_historypage.h"

#include "app/tw_rowfilters.h"

TwHistoryQueryKeys TwHistoryKeys(int page, const wxString& selected_project,
                                 const std::vector<wxString>& computers, long long row_count) {
    TwHistoryQueryKeys keys;
    // Each part ends with a separator. Page 1, project "a" and computers "x" and "y" give
    // "1|a|x;y;". The full key then adds the row count, as in "1|a|x;y;120".
    keys.selection = wxString::Format("%d|%s|", page, selected_project);
    for (const wxString& name : computers) {
        keys.selection << name << ';';
    }
    keys.full = keys.selection + wxString::Format("%lld", row_count);
    return keys;
}

bool TwHistoryQueryDue(const TwHistoryQueryKeys& keys, const wxString& last_selection,
                       const wxString& last_full, double last_time, double now) {
    if (keys.selection != last_selection) {
        return true;
    }
    // The selection is unchanged, so only a changed row count can trigger a query, and only 10 s
    // or more after the last one. A count change 4 s later waits.
    return keys.full != last_full && now - last_time >= kTwHistoryQuerySpacing;
}

int TwHistoryRowLimit(bool long_term, bool project_chosen) {
    return long_term || project_chosen ? 50000 : 5000;
}

void TwNameHistoryProjects(std::vector<TwHistoryRow>& rows,
                           const std::map<wxString, wxString>& project_by_host,
                           const wxString& project) {
    for (TwHistoryRow& row : rows) {
        const auto found = project_by_host.find(row.project);
        if (found != project_by_host.end()) {
            row.project = found->second;
        }
    }
    TwKeepProject(rows, project);
}
