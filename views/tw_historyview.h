// The "History" and "Long term History" pages: finished tasks with their
// run times, completion time, CPU share and exit colour.
#pragma once

#include <vector>

#include "core/tw_snapshot.h"
#include "views/tw_listview.h"

// The page's table in the order given, coloured by exit status while
// "/Settings/colour_rows" is on, keyed by computer and task name.
TwListTable TwHistoryTable(const std::vector<TwHistoryRow>& rows);

class HistoryView : public TwListView {
  public:
    explicit HistoryView(wxWindow* parent);
    void SetRows(const std::vector<TwHistoryRow>& rows);
};
