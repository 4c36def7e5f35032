/*
 * Builds the Messages page's table from message rows, newest first, and hands it to the list base
 * class through SetRows. The sort works on references, so the caller's rows are neither copied nor
 * reordered.
 */
#include "views/tw_messagesview.h"

#include <algorithm>
#include <functional>

#include "views/tw_format.h"

namespace {

constexpr wchar_t kKeySeparator = 0x1F;

// Priority 2 or above is checked first, so an alert that mentions a scheduler request still gets
// the alert colour. An unset wxColour means no highlight.
wxColour MessageColour(const TwMessageRow& row) {
    if (row.priority >= 2) {
        return kMessageAlertColour;
    }
    if (row.body.Contains("Scheduler request") || row.body.Contains("Requesting new tasks")) {
        return kMessageSchedulerColour;
    }
    return wxColour();
}

}  // namespace

TwListTable TwMessageTable(const std::vector<TwMessageRow>& rows) {
    std::vector<std::reference_wrapper<const TwMessageRow>> newest(rows.begin(), rows.end());
    // Rows with the same time put the higher sequence number first. For example, numbers 41 and 42
    // at the same second come out as 42, then 41.
    std::sort(newest.begin(), newest.end(), [](const TwMessageRow& a, const TwMessageRow& b) {
        if (a.time != b.time) {
            return a.time > b.time;
        }
        return a.seqno > b.seqno;
    });
    TwListTable table;
    table.cells.reserve(rows.size());
    table.colours.reserve(rows.size());
    table.keys.reserve(rows.size());
    for (const TwMessageRow& row : newest) {
        table.cells.push_back({wxString::Format("%d", row.seqno), row.project,
                               fmtDeadline(row.time), row.body, row.computer});
        table.colours.push_back(MessageColour(row));
        // The separator keeps keys apart across computers. Without it, computer "a1" with number 2
        // and computer "a" with number 12 would both read "a12".
        table.keys.push_back(row.computer + kKeySeparator + wxString::Format("%d", row.seqno));
    }
    return table;
}

MessagesView::MessagesView(wxWindow* parent) : TwListView(parent) {
    AppendColumn("Nr", wxLIST_FORMAT_RIGHT, 70);
    AppendColumn("Project", wxLIST_FORMAT_LEFT, 180);
    AppendColumn("Time", wxLIST_FORMAT_LEFT, 160);
    AppendColumn("Message", wxLIST_FORMAT_LEFT, 720);
    AppendColumn("Computer", wxLIST_FORMAT_LEFT, 130);
    SetNumericColumns({0});
    EnableSorting();
    EnableColumnMenu("messages");
}

void MessagesView::SetRows(const std::vector<TwMessageRow>& rows) {
    SetTable(TwMessageTable(rows));
}
