// The "Notices" page: the notices of the selected computers, newest first,
// each as one line of plain text made from its title and description.
#pragma once

#include <vector>

#include "core/tw_snapshot.h"
#include "views/tw_listview.h"

// A notice description as plain text: CDATA markers, line breaks, tags and
// the common entities dealt with, trimmed. Linear in the text's length.
wxString TwCleanNoticeDescription(const wxString& description);

// The title, the cleaned description, or both joined by " - ".
wxString TwNoticeText(const TwNoticeRow& row);

// The page's table: newest first, no colours, keyed by computer and number.
TwListTable TwNoticeTable(const std::vector<TwNoticeRow>& rows);

class NoticesView : public TwListView {
  public:
    explicit NoticesView(wxWindow* parent);
    void SetRows(const std::vector<TwNoticeRow>& rows);
};
