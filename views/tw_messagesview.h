// The "Messages" page: one client's event log, newest first, with alerts
// and scheduler traffic highlighted.
#pragma once

#include <vector>

#include "core/tw_snapshot.h"
#include "views/tw_listview.h"

inline const wxColour kMessageAlertColour{255, 190, 190};
inline const wxColour kMessageSchedulerColour{255, 255, 150};

// The page's table: newest first (by time, then by sequence number), keyed
// by computer and sequence number.
TwListTable TwMessageTable(const std::vector<TwMessageRow>& rows);

class MessagesView : public TwListView {
  public:
    explicit MessagesView(wxWindow* parent);
    void SetRows(const std::vector<TwMessageRow>& rows);
};
