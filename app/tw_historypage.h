// When the two history pages ask the store again, for how many rows, and
// how the rows they get are named and narrowed.
#pragma once

#include <map>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

constexpr double kTwHistoryQuerySpacing = 10;  // seconds between queries of one selection

struct TwHistoryQueryKeys {
    wxString selection;  // page, side-bar project and computer names
    wxString full;       // the selection and the store's row count
};

TwHistoryQueryKeys TwHistoryKeys(int page, const wxString& selected_project,
                                 const std::vector<wxString>& computers, long long row_count);

// A new selection queries at once; a changed row count only once the last
// query is old enough, so a busy store is not read at every rebuild.
bool TwHistoryQueryDue(const TwHistoryQueryKeys& keys, const wxString& last_selection,
                       const wxString& last_full, double last_time, double now);

// One project's rows come from the whole store; otherwise the long-term
// page reads more than the recent one.
int TwHistoryRowLimit(bool long_term, bool project_chosen);

// Replaces a project text that is a known project's URL host by the
// project's name, then keeps only `project`'s rows unless it is empty.
void TwNameHistoryProjects(std::vector<TwHistoryRow>& rows,
                           const std::map<wxString, wxString>& project_by_host,
                           const wxString& project);
